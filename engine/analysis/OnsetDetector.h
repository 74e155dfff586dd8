#pragma once
// Onset detection on libaubio: mono samples in, onset times out. A detector
// keeps its state between calls, so a clip may be fed in pieces (the first
// seconds now, the rest later on another thread) with the same result as in
// one piece. One detector is used by one thread at a time.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

/// How onsets are found. The defaults are tuned on the game's song library
/// (docs/charts.md says how); aubio's own defaults differ.
struct OnsetSettings {
  /// aubio's onset detection function ("hfc", "energy", "complex", "phase",
  /// "specdiff", "kl", "mkl", "specflux").
  std::string method = "hfc";
  /// Analysis window and step, in samples at the clip's rate.
  int bufferSize = 512;
  int hopSize = 128;
  /// Peak-picking threshold of the detection function (aubio units; larger finds fewer onsets).
  float threshold = 0.3f;
  /// Frames quieter than this, in dB full scale, never start an onset.
  float silenceDb = -70.0f;
  /// Shortest time between two onsets, seconds.
  float minIoiSeconds = 0.03f;
  /// Added to every onset time, seconds: corrects the detector's lag behind
  /// the sound it reports (positive moves onsets later).
  double timingCorrectionSeconds = 0.0;
};

class OnsetDetector {
public:
  /// Throws std::invalid_argument when aubio rejects the settings.
  OnsetDetector(const OnsetSettings& settings, int sampleRate);
  ~OnsetDetector();
  OnsetDetector(const OnsetDetector&) = delete;
  OnsetDetector& operator=(const OnsetDetector&) = delete;

  /// Feeds `count` mono samples in −1 … 1 that follow the ones fed before;
  /// appends the onsets found to `onsets`, as seconds from the first sample
  /// ever fed, in time order, never below 0.
  void Process(const float* samples, std::size_t count, std::vector<double>& onsets);
  /// Samples fed so far.
  std::size_t SamplesFed() const { return fed_; }

private:
  struct Aubio;
  std::unique_ptr<Aubio> aubio_;
  OnsetSettings settings_;
  int sampleRate_;
  std::size_t fed_ = 0;
  std::vector<float> pending_;  // samples waiting for a whole hop
};

/// Frames [`from`, `to`) of `clip` mixed down to mono (the mean of the channels).
std::vector<float> MonoSamples(const AudioClip& clip, std::size_t from, std::size_t to);

/// Every onset of a whole clip, in seconds, in time order.
std::vector<double> DetectOnsets(const AudioClip& clip, const OnsetSettings& settings = {});

}  // namespace engine
