#pragma once
// Measuring how far an MP3 encoder and decoder move sound in time: a test
// signal of short clicks at known samples is encoded, decoded with the
// engine's own decoder, and each click is found again by cross-correlation.
#include <filesystem>

namespace songwriter {

/// Samples (44.1 kHz) at which the clicks of the test signal start.
inline constexpr long kClickStarts[] = {22050, 44100, 66150};

/// Writes the test signal: 2 s of 16-bit stereo silence at 44.1 kHz with a
/// 3 ms noise click starting at each of kClickStarts.
void WriteClickWav(const std::filesystem::path& file);

struct DelayMeasure {
  long delaySamples = 0;      ///< decoded sample index minus source sample index of the clicks
  double delaySeconds = 0.0;  ///< the same in seconds
  long sourceFrames = 0;      ///< length of the test signal
  long decodedFrames = 0;     ///< length of what the decoder returned
};

/// Finds the clicks of `sourceWav` in the decoded `encodedMp3`. Throws
/// std::runtime_error when the clicks disagree by more than one sample (the
/// shift is not a plain delay) or cannot be found.
DelayMeasure MeasureDelay(const std::filesystem::path& sourceWav, const std::filesystem::path& encodedMp3);

}  // namespace songwriter
