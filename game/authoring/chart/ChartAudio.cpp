/*
 * Gathers a song's onsets, strengths, beats and sections in that order, since each later step
 * takes the results of the earlier ones.
 */
#include "authoring/chart/ChartAudio.h"

#include <algorithm>

#include "engine/analysis/BeatTracker.h"

ChartMusic MusicOfAudio(const engine::AudioClip& clip, std::vector<double> onsets) {
  ChartMusic music;
  music.onsets = std::move(onsets);
  music.duration = clip.Length();
  // An onset detected past the clip's length extends the duration, so the last onset lies within
  // it.
  if (!music.onsets.empty()) music.duration = std::max(music.duration, music.onsets.back());
  music.onsetStrengths = engine::OnsetStrengths(clip, music.onsets);
  music.beats = engine::FitBeatGrid(engine::TrackBeats(clip), music.onsets, music.onsetStrengths, music.duration);
  music.sections = engine::FindSections(clip, music.beats, music.onsets, music.beatsPerBar);
  return music;
}
