#pragma once
// How late the MIDI renderer starts a note's sound after its note-on. It runs
// MIDI events on a millisecond clock at the start of 64-sample blocks, and
// each instrument sample starts with its own bit of near-silence, so the
// delay is a few milliseconds and differs by instrument and key. Both are
// measured on renderings of notes played alone.
#include <filesystem>
#include <map>
#include <utility>

#include "Score.h"

namespace songwriter {

/// The score of the renderer's calibration: sharp-attack sounds (kick,
/// snare, hat, piano, bass, harp), one note per bar at varied places in the
/// bar, each far enough from the next to be heard alone.
Score CalibrationScore();

/// The median over the calibration notes of the seconds from note-on to the
/// start of the note's sound in `renderedWav`, the rendering of
/// CalibrationScore(). Throws std::runtime_error when a note is silent.
double MeasureRenderDelay(const std::filesystem::path& renderedWav);

/// A note of a song as the renderer plays it: the track and the MIDI key.
using Voice = std::pair<int, int>;

/// A score with the tracks of `song` that plays every voice of the song once,
/// alone, in the order of the voices (two seconds apart, at the song's
/// typical velocity of that voice).
Score ProbeScore(const Score& song);

/// How a voice starts when it plays alone.
struct VoiceTiming {
  double delaySeconds = 0.0;   ///< from note-on to the start of its sound
  double attackSeconds = 0.0;  ///< from the start of its sound to nine tenths of its peak in the first 200 ms
};

/// The timing of each voice of `song`, measured in `renderedWav`, the
/// rendering of ProbeScore(song). Voices that make no sound there are left out.
std::map<Voice, VoiceTiming> MeasureVoices(const std::filesystem::path& renderedWav, const Score& song);

}  // namespace songwriter
