/*
 * Builds the looping click bar sample by sample: silence, with a short decaying sine written at
 * the start of each beat.
 */
#include "screens/calibration/MetronomeClip.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace metronome {
namespace {

constexpr double kClickSeconds = 0.035;
// The click dies away with this time constant (seconds).
constexpr double kDecaySeconds = 0.008;
constexpr double kAccentHz = 1568.0;
constexpr double kBeatHz = 1046.5;
constexpr float kGain = 0.7f;

}  // namespace

engine::ClipPtr MakeClip(double beatSeconds) {
  // Beats are whole frames, so they cannot drift within the bar: 0.5 s is 22050 frames, and the
  // third click starts at frame 44100, exactly 1 s.
  const auto beatFrames = static_cast<std::size_t>(std::lround(beatSeconds * kRate));
  const auto clickFrames = static_cast<std::size_t>(kClickSeconds * kRate);
  std::vector<float> samples(beatFrames * kBeatsPerClip * 2, 0.0f);
  for (int beat = 0; beat < kBeatsPerClip; ++beat) {
    const double hz = beat == 0 ? kAccentHz : kBeatHz;
    // The second limit keeps a click inside its own beat, and so inside the buffer, when beats are
    // very short.
    for (std::size_t i = 0; i < clickFrames && i < beatFrames; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const auto value = static_cast<float>(kGain * std::exp(-t / kDecaySeconds) * std::sin(2.0 * std::numbers::pi * hz * t));
      const std::size_t frame = static_cast<std::size_t>(beat) * beatFrames + i;
      samples[frame * 2] = value;
      samples[frame * 2 + 1] = value;
    }
  }
  return engine::AudioClip::FromFloat("Metronome", 2, kRate, std::move(samples));
}

}  // namespace metronome
