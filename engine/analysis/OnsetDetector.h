#pragma once
// Onset detection on libaubio: mono samples in, onset times out. A detector
// keeps its state between calls, so a clip may be fed in pieces (the first
// seconds now, the rest later on another thread) with the same result as in
// one piece. One detector is used by one thread at a time.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

/// How onsets are found. The defaults are tuned on the game's song library
/// (docs/charts.md says how); aubio's own defaults differ.
struct OnsetSettings {
  /// aubio's onset detection functions, joined by "+", each with its own
  /// peak-picking threshold after a ":" ("hfc", "energy", "complex", "phase",
  /// "specdiff", "kl", "mkl", "specflux"); a function's onsets in the same
  /// step stand for one sound. Percussive hits show best in "hfc", notes of
  /// plucked and struck instruments in "complex", soft ones in "specflux".
  /// A name may take a band, "complex@300-3000": the function hears only
  /// those frequencies and picks its peaks against them alone, so a quiet
  /// arpeggio under loud drums still stands out in its own band.
  std::string method = "hfc:0.14+complex:0.16+specflux:0.5+complex@300-3000:0.12";
  /// Analysis window and step, in samples at the clip's rate.
  int bufferSize = 1024;
  int hopSize = 256;
  /// Peak-picking threshold of a function given without one (aubio units;
  /// larger finds fewer onsets).
  float threshold = 0.05f;
  /// Frames quieter than this, in dB full scale, never start an onset.
  float silenceDb = -70.0f;
  /// Shortest time between two onsets, seconds: a sound's attack often
  /// shows again in another function a step or ten later, and a second
  /// detection within this of the first is the same sound.
  float minIoiSeconds = 0.065f;
  /// Adaptive whitening: each function hears every frequency bin divided by
  /// that bin's own peak magnitude, a peak that falls by 60 dB over this
  /// many seconds unless the bin grows louder again. The thresholds then
  /// stand for the same prominence in a quiet verse as in a chorus a few
  /// dB louder, and a soft instrument in its own band as for the drums.
  /// 0 hears the magnitudes as they are.
  float whiteningSeconds = 10.0f;
  /// A bin's peak never counts as smaller than this (the analysis window's
  /// unscaled magnitude: a full-scale sine reads about bufferSize / 4), so
  /// the quiet bins of a noise bed or a reverb tail are not raised to the
  /// weight of the instruments and do not bury their onsets.
  float whiteningFloor = 1.0f;
  /// Added to every onset time, seconds: what is left of the detector's lag
  /// once aubio's own estimate (4.3 steps) is taken off, measured as the mean
  /// error over the song library (positive moves onsets later).
  double timingCorrectionSeconds = 0.0007;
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
  const OnsetSettings& Settings() const { return settings_; }
  /// Samples fed so far.
  std::size_t SamplesFed() const { return fed_; }

private:
  struct Aubio;
  std::unique_ptr<Aubio> aubio_;
  OnsetSettings settings_;
  int sampleRate_;
  std::size_t delayFrames_ = 0;
  std::size_t minIoiFrames_ = 0;
  std::size_t fed_ = 0;
  std::vector<float> pending_;  // samples waiting for a whole hop
};

/// Frames [`from`, `to`) of `clip` mixed down to mono (the mean of the channels).
std::vector<float> MonoSamples(const AudioClip& clip, std::size_t from, std::size_t to);

/// The onsets of frames [`fromFrame`, `toFrame`) of `clip`, in seconds from
/// the clip's start, in time order. The frames are cut into up to `threads`
/// pieces analysed at once, each by its own detector fed from kWarmUpSeconds
/// before its piece to kTailSeconds after it, so that it finds what one
/// detector over the whole clip finds. Stops early when `cancel` turns true.
std::vector<double> DetectOnsetsIn(const AudioClip& clip, const OnsetSettings& settings, std::size_t fromFrame,
                                   std::size_t toFrame, int threads, const std::atomic<bool>* cancel = nullptr);

/// Every onset of a whole clip, in seconds, in time order.
std::vector<double> DetectOnsets(const AudioClip& clip, const OnsetSettings& settings = {});

/// Threads one analysis uses: the machine's cores, at most 8.
int DefaultAnalysisThreads();

/// Audio a piece's detector hears before its piece, seconds.
inline constexpr double kWarmUpSeconds = 1.0;
/// Audio a piece's detector hears after its piece, seconds.
inline constexpr double kTailSeconds = 0.5;
/// Pieces are no shorter than this, seconds.
inline constexpr double kMinPieceSeconds = 10.0;

}  // namespace engine
