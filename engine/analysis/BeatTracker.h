#pragma once
// Beat tracking on libaubio: the beat times of a whole clip, and a constant
// beat grid fitted to a whole song's onsets.
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

/// The beats aubio's tempo tracker finds in `clip`, in seconds, ascending.
std::vector<double> TrackBeats(const AudioClip& clip);

/// A beat grid of one constant tempo over [0, duration], fitted to the
/// onsets of the whole song: the sixteenth grid within 4 % of a quarter of
/// the first estimate's median beat (aubio's beats) on which the most onsets
/// sit (or of 6/5, 5/6, 4/3, 3/4, 3/2, 2/3, 2 or 1/2 of that beat, where
/// clearly more onsets sit on it than chance would put there), refined by
/// least squares over the onsets on it; of its four
/// sixteenths the beat is the one holding the strongest of the sixteen places
/// of a four-beat bar (the onsets' `strengths` summed at each place, one per
/// onset; all alike when empty), of near ties the one nearest the estimate. The grid starts at the first beat not before the first onset.
/// Without an estimate or with too few onsets the estimate is returned.
std::vector<double> FitBeatGrid(const std::vector<double>& estimate, const std::vector<double>& onsets,
                                const std::vector<double>& strengths, double duration);

/// How hard each onset strikes, one value per onset: the rise of the clip's
/// loudness (RMS of the 25 ms after the onset over the 25 ms before) over
/// the whole band plus the same below about 150 Hz, where kicks and bass mark
/// the beat, each against the song's loud rises (its 90th percentile).
std::vector<double> OnsetStrengths(const AudioClip& clip, const std::vector<double>& onsets);

/// Where the music's sections start, found in the audio: for each beat, the
/// loudness of the whole band, of the low end (below about 150 Hz) and of
/// the high end (above about 3 kHz) and the onsets in the beat, each against
/// its spread over the song; a section starts at the beat where the two bars
/// after it differ most from the two bars before it, by more than
/// kSectionChange of those spreads, and is at least two bars long. Ascending;
/// the song's start is not among them. Empty with fewer than eight bars of beats.
std::vector<double> FindSections(const AudioClip& clip, const std::vector<double>& beats,
                                 const std::vector<double>& onsets, int beatsPerBar);

/// How much the bars after a section start differ from the bars before it at
/// least, in spreads of the features over the song.
inline constexpr double kSectionChange = 1.0;

}  // namespace engine
