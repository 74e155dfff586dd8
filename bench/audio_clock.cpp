// The song clock over ten minutes of song on a virtual device delivering
// 1024-frame callbacks with ±2 ms jitter: its error against the position
// actually heard, beside the callback-granular position measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

namespace {

constexpr int kRate = 44100;
constexpr double kSongSeconds = 600.0;

struct Errors {
  std::vector<double> ms;
  double P99() {
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0.0 : ms[static_cast<std::size_t>(0.99 * static_cast<double>(ms.size() - 1))];
  }
  double Max() const { return ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()); }
};

}  // namespace

int main() {
  engine::VirtualAudioConfig config;
  config.rate = kRate;
  config.callbackFrames = 1024;
  config.jitterSeconds = 0.002;
  config.seed = 11;
  engine::VirtualAudioDevice& device = engine::AudioSystem::Get().StartVirtual(config);
  engine::AudioSystem::Get().SetUserOffsetMs(0.0);

  engine::AudioSource source;
  const auto frames = static_cast<std::size_t>((kSongSeconds + 1.0) * kRate);
  source.SetClip(engine::AudioClip::FromInt16("song", 1, kRate, std::vector<std::int16_t>(frames, 1000)));
  device.Advance(0.1);
  source.Play();
  // The song's frame 0 goes out in the next callback: the first frame not yet handed over.
  const auto startFrame = static_cast<double>(device.FramesRendered());

  Errors clock;
  Errors raw;
  std::mt19937 random(5);
  // Reads at uneven intervals, as frames of a game land between callbacks.
  std::uniform_real_distribution<double> step(0.001, 0.017);
  double elapsed = 0.0;
  while (elapsed < kSongSeconds) {
    const double dt = step(random);
    device.Advance(dt);
    elapsed += dt;
    const double truth = std::max(0.0, device.HeardFrame(device.Now()) - startFrame) / kRate;
    const double value = source.Time();
    const double naive = source.CallbackTime();
    benchmark::DoNotOptimize(value);
    clock.ms.push_back(1000.0 * std::abs(value - truth));
    raw.ms.push_back(1000.0 * std::abs(naive - truth));
  }
  const double clockP99 = clock.P99();
  const double rawP99 = raw.P99();
  std::printf("reads %zu over %.0f s of song, callbacks %lld\n", clock.ms.size(), kSongSeconds,
              static_cast<long long>(device.Callbacks()));
  std::printf("clock p99 %.2f ms max %.2f ms | raw p99 %.2f ms max %.2f ms\n", clockP99, clock.Max(), rawP99, raw.Max());
  // Goal: the clock read by a frame within a millisecond of what is heard, 99 reads in 100.
  constexpr double kGoalP99Ms = 1.0;
  std::printf("audio_clock clock_p99_ms=%.3f clock_max_ms=%.3f raw_p99_ms=%.3f raw_max_ms=%.3f raw_over_clock_p99=%.1f "
              "(goal clock_p99_ms<=%.1f): %s\n",
              clockP99, clock.Max(), rawP99, raw.Max(), clockP99 > 0.0 ? rawP99 / clockP99 : 0.0, kGoalP99Ms,
              clockP99 <= kGoalP99Ms ? "PASS" : "OVER");
  return 0;
}
