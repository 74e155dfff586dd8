// Game-logic cost of a frame of a real run (update, tweens, timers, late
// update; no rendering) for a 3,000-block chart over a 3-minute song played
// by the autoplay driver at 120 frames per second, in the busiest second of
// the run, against the 8.33 ms budget of 120 Hz (limit 2 %); and the peak
// resident memory of a whole 3-minute run of an ordinary chart (limit 80 MB),
// each in a process of its own.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "RunBench.h"

namespace {

constexpr int kBlocks = 3000;
constexpr double kSongSeconds = 180.0;
constexpr int kFps = 120;
constexpr double kBudgetMs = 1000.0 / kFps;
constexpr double kLimitShare = 0.02;
constexpr double kRssLimitMb = 80.0;

/// 3,000 blocks over 3 minutes: calm stretches and dense bursts, every kind.
std::vector<SongConfig> Chart() {
  const int types[] = {11, 12, 11, 22, 41, 11, 42, 43, 11, 31};
  const float xs[] = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.0f};
  std::vector<SongConfig> chart;
  // Mean gap 180 s / 3000: every fourth second is twice as dense as the rest.
  float t = 0.0f;
  for (int i = 0; i < kBlocks; ++i) {
    const int type = types[i % std::size(types)];
    chart.push_back({i + 1, t, i == 0 ? 11 : type, i == 0 ? 0.0f : xs[i % std::size(xs)], type == 31 ? 1 : 0});
    const bool dense = static_cast<int>(t) % 4 == 3;
    t += dense ? 0.035f : 0.065f;
  }
  return chart;
}

// The memory of an ordinary 3-minute run: prints "memory <landings> <MB>".
int RunMemory() {
  runbench::Config config;
  config.fps = 60;
  config.chart = runbench::PlayableChart(kSongSeconds);
  runbench::Result run = runbench::Play(config);
  if (!run.finished) return 1;
  std::printf("memory %zu %.2f\n", run.landings.size(), static_cast<double>(run.peakRssBytes) / (1024.0 * 1024.0));
  return 0;
}

int RunOne() {
  runbench::Config config;
  config.fps = kFps;
  config.chart = Chart();
  runbench::Result run = runbench::Play(config);
  if (!run.finished) return 1;
  // The busiest second: the one-second window of game time with the most landings.
  std::vector<double> times;
  for (const LandingReport& landing : run.landings) times.push_back(landing.chartTime);
  std::size_t best = 0, bestStart = 0;
  for (std::size_t i = 0, j = 0; i < times.size(); ++i) {
    while (times[j] < times[i] - 1.0) ++j;
    if (i - j + 1 > best) best = i - j + 1, bestStart = j;
  }
  const std::uint64_t firstFrame = run.landings[bestStart].frame;
  const std::uint64_t lastFrame = firstFrame + kFps;
  double sum = 0.0, max = 0.0, whole = 0.0;
  int count = 0;
  for (const runbench::FrameSample& sample : run.frames) {
    whole += sample.logicMs;
    if (sample.frame < firstFrame || sample.frame >= lastFrame) continue;
    sum += sample.logicMs;
    max = std::max(max, sample.logicMs);
    ++count;
  }
  if (count == 0) return 1;
  std::printf("figures %zu %zu %.5f %.5f %.5f %.2f\n", run.landings.size(), best, sum / count, max,
              whole / static_cast<double>(run.frames.size()), static_cast<double>(run.peakRssBytes) / (1024.0 * 1024.0));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--one") return RunOne();
  if (argc == 2 && std::string(argv[1]) == "--memory") return RunMemory();
  const std::string out = runbench::RunChild(argv[0], "--one");
  int landings = 0, busiest = 0;
  double mean = 0.0, max = 0.0, whole = 0.0, denseRssMb = 0.0;
  if (std::sscanf(out.c_str(), "figures %d %d %lf %lf %lf %lf", &landings, &busiest, &mean, &max, &whole, &denseRssMb) != 6) {
    std::printf("run_frame: the 3,000-block run did not reach its results\n");
    return 1;
  }
  int ordinaryLandings = 0;
  double rssMb = 0.0;
  if (std::sscanf(runbench::RunChild(argv[0], "--memory").c_str(), "memory %d %lf", &ordinaryLandings, &rssMb) != 2) {
    std::printf("run_frame: the 3-minute run did not reach its results\n");
    return 1;
  }
  std::printf("run_frame %d blocks, busiest second %d landings, %d fps: logic mean %.4f ms = %.2f%% max %.4f ms = %.2f%% "
              "of %.2f ms (limit %.0f%% for the mean); whole run mean %.4f ms\n",
              landings, busiest, kFps, mean, 100.0 * mean / kBudgetMs, max, 100.0 * max / kBudgetMs, kBudgetMs,
              100.0 * kLimitShare, whole);
  std::printf("run_frame peak RSS of a 3-minute run (%d blocks) %.1f MB = %.1f%% of %.0f MB; of the 3,000-block run %.1f MB\n",
              ordinaryLandings, rssMb, 100.0 * rssMb / kRssLimitMb, kRssLimitMb, denseRssMb);
  const bool within = mean <= kLimitShare * kBudgetMs && rssMb <= kRssLimitMb;
  std::printf("run_frame %s\n", within ? "within limits" : "OVER LIMITS");
  return 0;
}
