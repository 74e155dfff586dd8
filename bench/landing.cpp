// Landing timing over a whole 3-minute song played headless by the autoplay
// driver, at 60 and at 120 frames per second, on the virtual audio device
// with ±2 ms callback jitter: for every landing, the error between the song
// position heard at that moment (as the device plays it) and the block's
// chart time, as a fraction of a frame (signed mean; p99 and max of
// its size), and the drift between the
// first and the last minute. Limits: max 1 frame at both rates, drift 0.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "RunBench.h"

namespace {

constexpr double kSongSeconds = 180.0;

struct Figures {
  int landings = 0, misses = 0;
  double mean = 0.0, p99 = 0.0, max = 0.0;  // frames
  double driftMs = 0.0;
};

// One rate in this process; prints "figures <landings> <misses> <mean> <p99> <max> <drift ms>".
int RunOne(int fps) {
  runbench::Config config;
  config.fps = fps;
  config.chart = runbench::PlayableChart(kSongSeconds);
  runbench::Result run = runbench::Play(config);
  if (!run.finished) return 1;
  const double frame = 1.0 / fps;
  std::vector<double> errors;  // frames, signed
  double first = 0.0, last = 0.0;
  int firstCount = 0, lastCount = 0, misses = 0;
  for (const LandingReport& landing : run.landings) {
    misses += landing.grounded ? 0 : 1;
    if (landing.blockIndex == 0) continue;  // judged at the tap, not a hop's end
    const double error = landing.heardTime - static_cast<double>(landing.chartTime);
    errors.push_back(error / frame);
    if (landing.chartTime < 60.0f) first += error, ++firstCount;
    if (landing.chartTime >= kSongSeconds - 61.0f) last += error, ++lastCount;
  }
  if (errors.empty() || firstCount == 0 || lastCount == 0) return 1;
  std::vector<double> size(errors.size());
  std::transform(errors.begin(), errors.end(), size.begin(), [](double e) { return std::abs(e); });
  std::sort(size.begin(), size.end());
  double mean = 0.0;
  for (double e : errors) mean += e;
  mean /= static_cast<double>(errors.size());
  std::printf("figures %zu %d %.4f %.4f %.4f %.4f\n", run.landings.size(), misses, mean,
              size[static_cast<std::size_t>(0.99 * static_cast<double>(size.size() - 1))], size.back(),
              1000.0 * (last / lastCount - first / firstCount));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--fps") return RunOne(std::atoi(argv[2]));
  bool withinLimits = true;
  for (int fps : {60, 120}) {
    const std::string out = runbench::RunChild(argv[0], "--fps " + std::to_string(fps));
    Figures f;
    if (std::sscanf(out.c_str(), "figures %d %d %lf %lf %lf %lf", &f.landings, &f.misses, &f.mean, &f.p99, &f.max, &f.driftMs) != 6) {
      std::printf("landing %d fps: the run did not reach its results\n", fps);
      return 1;
    }
    const double frameMs = 1000.0 / fps;
    std::printf("landing %d fps %d landings %d misses: error mean %.3f p99 %.3f max %.3f frames (limit 1.000), "
                "drift first to last minute %+.3f ms = %+.3f frames (limit 0 within a tenth of a frame)\n",
                fps, f.landings, f.misses, f.mean, f.p99, f.max, f.driftMs, f.driftMs / frameMs);
    withinLimits = withinLimits && f.misses == 0 && f.max <= 1.0 && std::abs(f.driftMs / frameMs) <= 0.1;
  }
  std::printf("landing goals: no misses, error max <= 1 frame, drift within 0.1 frame at 60 and 120 fps: %s\n",
              withinLimits ? "PASS" : "OVER");
  return 0;
}
