// Game-logic cost of a frame of a real run (update, tweens, timers, late
// update; no rendering) played by the autoplay driver at 120 frames per second
// on charts of 300, 3,000 and 30,000 blocks of one density (calm stretches
// and dense bursts, every kind of block), so that growth with the chart is
// visible: the mean and the longest frame of the busiest second against the
// 8.33 ms budget of 120 Hz (goals: mean <= 2 %, longest <= 25 %); the longest
// whole frame of the run's first second after the tap (goal: 1.5x the
// budget); the wall time of the run's end (goal: 8 ms; a run left unfinished
// is ended at its limit as the revive screen's close button ends it); the
// peak resident memory (goal for the 30,000-block run: 150 MB);
// and the peak memory of an ordinary whole 3-minute run (goal: 60 MB). Each
// case runs in a process of its own. `run_frame N` runs the N-block case alone.
// The 300- and 3,000-block runs are played to their results; the 30,000-block
// chart lasts half an hour: its run is played for its first kLongRunSeconds,
// with a song clip of that length.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "RunBench.h"

namespace {

constexpr double kSecondsPerBlock = 0.06;
constexpr int kFps = 120;
constexpr double kBudgetMs = 1000.0 / kFps;
constexpr double kMeanShare = 0.02;
constexpr double kMaxShare = 0.25;
constexpr double kFirstSecondBudgets = 1.5;
constexpr double kRssGoalMb = 150.0;
constexpr double kEndGoalMs = 8.0;
constexpr double kOrdinaryRssGoalMb = 60.0;
constexpr double kLongRunSeconds = 40.0;
// Charts longer than this (seconds) are played for kLongRunSeconds only.
constexpr double kWholeRunSeconds = 600.0;
constexpr int kSizes[] = {300, 3000, 30000};

/// `blocks` blocks, kSecondsPerBlock apart on average: every fourth second is twice as dense as the rest.
std::vector<SongConfig> Chart(int blocks) {
  const BlockKind kinds[] = {BlockKind::Ordinary, BlockKind::Breakable, BlockKind::Ordinary, BlockKind::Long, BlockKind::ObstacleLeft,
                            BlockKind::Ordinary, BlockKind::ObstacleRight, BlockKind::ObstacleBoth, BlockKind::Ordinary, BlockKind::Moving};
  const float xs[] = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.0f};
  std::vector<SongConfig> chart;
  float t = 0.0f;
  for (int i = 0; i < blocks; ++i) {
    const BlockKind kind = i == 0 ? BlockKind::Ordinary : kinds[i % std::size(kinds)];
    chart.push_back({i + 1, t, TypeOf(kind), i == 0 ? 0.0f : xs[i % std::size(xs)], kind == BlockKind::Moving ? 1 : 0});
    const bool dense = static_cast<int>(t) % 4 == 3;
    t += dense ? 0.035f : 0.065f;
  }
  return chart;
}

// The memory of an ordinary 3-minute run: prints "memory <landings> <MB>".
int RunMemory() {
  runbench::Config config;
  config.fps = 60;
  config.chart = runbench::PlayableChart(180.0);
  runbench::Result run = runbench::Play(config);
  if (!run.finished) return 1;
  std::printf("memory %zu %.2f\n", run.landings.size(), static_cast<double>(run.peakRssBytes) / (1024.0 * 1024.0));
  return 0;
}

// Prints "figures <landings> <busiest landings> <mean ms> <max ms> <first-second longest ms> <peak MB> <clip MB> <end ms>".
int RunOne(int blocks) {
  runbench::Config config;
  config.fps = kFps;
  config.chart = Chart(blocks);
  if (config.chart.back().time > kWholeRunSeconds) config.maxSeconds = kLongRunSeconds;
  runbench::Result run = runbench::Play(config);
  if (!run.finished || run.landings.empty()) return 1;
  // The busiest second: the one-second window of game time with the most landings.
  std::vector<double> times;
  for (const LandingReport& landing : run.landings) times.push_back(landing.chartTime);
  std::size_t best = 0, bestStart = 0;
  for (std::size_t i = 0, j = 0; i < times.size(); ++i) {
    while (times[j] < times[i] - 1.0) ++j;
    if (i - j + 1 > best) best = i - j + 1, bestStart = j;
  }
  const std::uint64_t firstFrame = run.landings[bestStart].frame;
  double sum = 0.0, max = 0.0, firstSecond = 0.0;
  int count = 0;
  for (const runbench::FrameSample& sample : run.frames) {
    if (sample.frame >= run.startFrame && sample.frame < run.startFrame + kFps) {
      firstSecond = std::max(firstSecond, sample.wallMs);
    }
    if (sample.frame < firstFrame || sample.frame >= firstFrame + kFps) continue;
    sum += sample.logicMs;
    max = std::max(max, sample.logicMs);
    ++count;
  }
  if (count == 0) return 1;
  if (run.endMs < 0.0) return 1;
  std::printf("figures %zu %zu %.5f %.5f %.5f %.2f %.2f %.4f\n", run.landings.size(), best, sum / count, max, firstSecond,
              static_cast<double>(run.peakRssBytes) / (1024.0 * 1024.0), static_cast<double>(run.clipBytes) / (1024.0 * 1024.0),
              run.endMs);
  return 0;
}

struct Figures {
  int blocks = 0;
  int landings = 0;
  int busiest = 0;
  double mean = 0.0, max = 0.0, firstSecond = 0.0, rssMb = 0.0, clipMb = 0.0, endMs = 0.0;
  bool Pass() const {
    return mean <= kMeanShare * kBudgetMs && max <= kMaxShare * kBudgetMs && firstSecond <= kFirstSecondBudgets * kBudgetMs &&
           endMs <= kEndGoalMs && (blocks < 30000 || rssMb <= kRssGoalMb);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--one") return RunOne(std::atoi(argv[2]));
  if (argc == 2 && std::string(argv[1]) == "--memory") return RunMemory();
  std::vector<int> sizes(std::begin(kSizes), std::end(kSizes));
  if (argc == 2) sizes = {std::atoi(argv[1])};
  if (sizes.front() <= 0) {
    std::printf("usage: run_frame [BLOCKS]   (without BLOCKS: 300, 3000 and 30000) OVER\n");
    return 2;
  }
  std::vector<Figures> all;
  bool pass = true;
  for (int blocks : sizes) {
    Figures f;
    f.blocks = blocks;
    const std::string out = runbench::RunChild(argv[0], "--one " + std::to_string(blocks));
    if (std::sscanf(out.c_str(), "figures %d %d %lf %lf %lf %lf %lf %lf", &f.landings, &f.busiest, &f.mean, &f.max,
                    &f.firstSecond, &f.rssMb, &f.clipMb, &f.endMs) != 8) {
      std::printf("run_frame %d blocks: the run did not start or land\n", blocks);
      pass = false;
      continue;
    }
    std::printf("run_frame %5d blocks, %d landings, busiest second %d, %d fps: logic mean %.4f ms = %.2f%% max %.4f ms = "
                "%.2f%% of %.2f ms; first second after the tap: longest frame %.2f ms; run end %.2f ms; peak RSS %.1f MB (song clip %.1f MB)\n",
                blocks, f.landings, f.busiest, kFps, f.mean, 100.0 * f.mean / kBudgetMs, f.max, 100.0 * f.max / kBudgetMs,
                kBudgetMs, f.firstSecond, f.endMs, f.rssMb, f.clipMb);
    pass = pass && f.Pass();
    all.push_back(f);
  }
  int ordinaryLandings = 0;
  double ordinaryMb = 0.0;
  if (std::sscanf(runbench::RunChild(argv[0], "--memory").c_str(), "memory %d %lf", &ordinaryLandings, &ordinaryMb) != 2) {
    std::printf("run_frame: the 3-minute run did not reach its results\n");
    pass = false;
  } else {
    std::printf("run_frame peak RSS of an ordinary 3-minute run (%d landings): %.1f MB\n", ordinaryLandings, ordinaryMb);
    pass = pass && ordinaryMb <= kOrdinaryRssGoalMb;
  }
  std::string line = "run_frame";
  char part[200];
  for (const Figures& f : all) {
    std::snprintf(part, sizeof part, " %d: mean=%.2f%% max=%.1f%% first_second=%.1fms end=%.2fms rss=%.0fMB;", f.blocks,
                  100.0 * f.mean / kBudgetMs, 100.0 * f.max / kBudgetMs, f.firstSecond, f.endMs, f.rssMb);
    line += part;
  }
  std::snprintf(part, sizeof part,
                " ordinary_3min_rss=%.0fMB (goals: mean<=%.0f%% max<=%.0f%% of %.2f ms, first_second<=%.1fms, end<=%.0fms, "
                "rss<=%.0fMB at 30000 blocks, ordinary<=%.0fMB): %s",
                ordinaryMb, 100.0 * kMeanShare, 100.0 * kMaxShare, kBudgetMs, kFirstSecondBudgets * kBudgetMs, kEndGoalMs, kRssGoalMb,
                kOrdinaryRssGoalMb, pass ? "PASS" : "OVER");
  std::printf("%s\n", (line + part).c_str());
  return 0;
}
