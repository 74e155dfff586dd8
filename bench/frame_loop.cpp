// The cost of one frame of the engine's frame loop, against the frame budget
// of a 120 Hz display: 10,000 running tweens over 5,000 nodes, a scene of
// 20,000 nodes of which 3,000 components have a per-frame hook, and the game's
// frame that lays out a chart of 300, 3,000 and 30,000 blocks (`frame_loop
// --benchmark_filter=LayoutFrame/3000` runs one size).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/chart/SongConfigScriptObject.h"
#include "data/config/ConfigData.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "gameplay/BlockManager.h"
#include "startup/GameComponents.h"

namespace {

constexpr int kNodes = 5000;
constexpr int kTweens = 10000;
constexpr int kNodesPerParent = 50;  // world-position tweens then walk a real parent chain
constexpr double kFrameSeconds = 1.0 / 120.0;
constexpr double kBudgetMs = 1000.0 * kFrameSeconds;

const engine::Ease kEases[] = {engine::Ease::Linear,   engine::Ease::OutQuad,    engine::Ease::InOutCubic,
                               engine::Ease::OutCirc,  engine::Ease::OutBounce,  engine::Ease::InOutQuart,
                               engine::Ease::InOutFlash};

// Two endless tweens per node, as the game's hop (world position) and its
// menus' breathing buttons (local scale) run them.
void MakeScene() {
  std::vector<engine::Node*> parents;
  for (int i = 0; i < kNodes / kNodesPerParent; ++i) parents.push_back(engine::World::Get().CreateNode("Parent"));
  for (int i = 0; i < kNodes; ++i) {
    engine::Node* node = engine::World::Get().CreateNode("Node", parents[i / kNodesPerParent]);
    const float seconds = 0.5f + 0.01f * static_cast<float>(i % 100);
    const engine::Ease ease = kEases[i % std::size(kEases)];
    engine::TweenPosition(node, engine::Axis::Y, 2.0f, seconds).SetEase(ease).SetLoops(-1, engine::LoopType::Yoyo);
    engine::TweenLocalScale(node, 1.2f, seconds * 2).SetEase(ease).SetLoops(-1, engine::LoopType::Restart);
  }
}

constexpr int kHookNodes = 20000;
constexpr int kUpdateHooks = 2000;
constexpr int kLateHooks = 1000;

// A per-frame hook with a little work, so the call cannot be left out.
struct Spinner : engine::Component {
  static inline long calls = 0;
  void Update() override { ++calls; }
};
struct Follower : engine::Component {
  void LateUpdate() override { ++Spinner::calls; }
};

// 20,000 nodes in groups of 100 under 200 parents, every node with a
// component that has no hook (as most of a game's nodes: UI rectangles,
// renderers); 2,000 update hooks and 1,000 late-update hooks spread over them.
void MakeHookScene() {
  engine::World& world = engine::World::Get();
  std::vector<engine::Node*> parents;
  for (int i = 0; i < kHookNodes / 100; ++i) parents.push_back(world.CreateNode("Group"));
  const int updateEvery = kHookNodes / kUpdateHooks, lateEvery = kHookNodes / kLateHooks;
  for (int i = 0; i < kHookNodes; ++i) {
    engine::Node* node = world.CreateNode("Node", parents[i / 100]);
    node->AddComponent<engine::RectTransform>();
    if (i % updateEvery == 0) node->AddComponent<Spinner>();
    if (i % lateEvery == 1) node->AddComponent<Follower>();
  }
}

void HookFrame(benchmark::State& state) {
  engine::AppOptions options;
  options.headless = true;
  engine::App app(options, {});
  MakeHookScene();
  app.RunFrame(kFrameSeconds);  // every component starts
  Spinner::calls = 0;
  long frames = 0;
  for (auto _ : state) {
    app.RunFrame(kFrameSeconds);
    ++frames;
  }
  state.counters["hooks"] = static_cast<double>(Spinner::calls / std::max(frames, 1L));
  engine::World::Get().Clear();
}
BENCHMARK(HookFrame)->Unit(benchmark::kMillisecond);

void FrameStep(benchmark::State& state) {
  engine::AppOptions options;
  options.headless = true;
  engine::App app(options, {});
  MakeScene();
  app.RunFrame(kFrameSeconds);  // every tween begins
  for (auto _ : state) app.RunFrame(kFrameSeconds);
  state.counters["tweens"] = static_cast<double>(engine::TweenManager::Get().ActiveCount());
  engine::TweenManager::Get().KillAll();
  engine::World::Get().Clear();
}
BENCHMARK(FrameStep)->Unit(benchmark::kMillisecond);

constexpr int kLayoutSizes[] = {300, 3000, 30000};
constexpr int kChartSong = 1009;
constexpr int kTableTimeoutFrames = 600;

// A chart of `blocks` entries made of the packaged chart of kChartSong
// repeated end to end, so the mix of block kinds (obstacles, long and moving
// blocks) is a real song's.
std::vector<SongConfig> LongChart(int blocks) {
  const std::vector<SongConfig>& song = SongConfigScriptObject::Instance().GetSongConfigArr(kChartSong);
  std::vector<SongConfig> chart;
  if (song.empty()) return chart;
  const float length = song.back().time + 0.5f;
  for (int k = 0; static_cast<int>(chart.size()) < blocks; ++k) {
    SongConfig entry = song[static_cast<std::size_t>(k) % song.size()];
    entry.id = k + 1;
    entry.time += length * static_cast<float>(k / static_cast<int>(song.size()));
    chart.push_back(entry);
  }
  return chart;
}

// The game's frame that readies a run: the block track lays a chart out (its
// records, and the blocks of the look-ahead built from the game's pools), and
// the frame loop then runs once, starting the new nodes' components. Between
// iterations, out of the timing, the run ends as GameEnd ends it (the pools
// destroyed, unused assets unloaded) followed by one frame, whose cost is kept
// as "end_ms" (the end of a run played through: bench/run_frame).
void LayoutFrame(benchmark::State& state) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pulsetrack-bench-layout-" + std::to_string(getpid()));
  std::filesystem::create_directories(data);
  struct Cleanup {
    std::filesystem::path dir;
    ~Cleanup() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  } cleanup{data};
  engine::AppOptions options;
  options.headless = true;
  options.seed = 1;
  options.dataDir = data;
  engine::App app(options, RegisterGameComponents);
  if (!app.Boot()) {
    state.SkipWithError("the start scene did not load");
    return;
  }
  for (int frame = 0; frame < kTableTimeoutFrames && ConfigData::Instance().SongDataArr.empty(); ++frame) {
    app.RunFrame(kFrameSeconds);
  }
  const int blocks = static_cast<int>(state.range(0));
  const std::vector<SongConfig> chart = LongChart(blocks);
  if (static_cast<int>(chart.size()) != blocks) {
    state.SkipWithError("the packaged charts have no song 1009");
    return;
  }
  BlockManager& track = BlockManager::Instance();
  // One run first, untimed: the first layout of a process loads the prefabs
  // and their assets, which the next runs find loaded.
  track.LoadConfig(kChartSong, chart);
  app.RunFrame(kFrameSeconds);
  track.GameEnd();
  app.RunFrame(kFrameSeconds);
  double endMs = 0.0;
  for (auto _ : state) {
    track.LoadConfig(kChartSong, chart);
    app.RunFrame(kFrameSeconds);
    state.PauseTiming();
    if (track.BlockCount() != blocks) state.SkipWithError("the chart was not laid out");
    const auto endStart = std::chrono::steady_clock::now();
    track.GameEnd();
    app.RunFrame(kFrameSeconds);
    endMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - endStart).count();
    state.ResumeTiming();
  }
  state.counters["blocks"] = blocks;
  state.counters["end_ms"] = endMs / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  engine::World::Get().Clear();
}
BENCHMARK(LayoutFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->Arg(kLayoutSizes[0])->Arg(kLayoutSizes[1])->Arg(kLayoutSizes[2]);

// Keeps the console report and remembers each case's mean frame time and count.
class Reporter : public benchmark::ConsoleReporter {
public:
  // No colours: the last lines are read by scripts.
  Reporter() : ConsoleReporter(OO_Tabular) {}
  struct Figure {
    double ms = 0.0;
    int count = 0;
    double endMs = 0.0;
  };
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const std::string& name = run.run_name.function_name;
      Figure figure;
      figure.ms = run.GetAdjustedRealTime();  // in the benchmark's unit, milliseconds
      for (const char* counter : {"tweens", "hooks", "blocks"}) {
        if (auto it = run.counters.find(counter); it != run.counters.end()) figure.count = static_cast<int>(it->second.value);
      }
      if (auto it = run.counters.find("end_ms"); it != run.counters.end()) figure.endMs = it->second.value;
      if (name == "HookFrame") {
        hooks = figure;
      } else if (name == "LayoutFrame") {
        layouts.push_back(figure);
      } else {
        tweens = figure;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  Figure tweens, hooks;
  std::vector<Figure> layouts;
};

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleEnabled(false);
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.tweens.count != kTweens) {
    std::printf("frame_step: expected %d running tweens, found %d\n", kTweens, reporter.tweens.count);
    return 1;
  }
  if (reporter.hooks.count != kUpdateHooks + kLateHooks) {
    std::printf("frame_hooks: expected %d hook calls a frame, found %d\n", kUpdateHooks + kLateHooks, reporter.hooks.count);
    return 1;
  }
  if (reporter.layouts.size() != std::size(kLayoutSizes)) {
    std::printf("frame_layout: %zu of the %zu chart sizes were laid out\n", reporter.layouts.size(), std::size(kLayoutSizes));
    return 1;
  }
  std::printf("frame_hooks %d nodes %d hooks: %.3f ms = %.1f%% of %.2f ms\n", kHookNodes, reporter.hooks.count,
              reporter.hooks.ms, 100.0 * reporter.hooks.ms / kBudgetMs, kBudgetMs);
  for (const Reporter::Figure& layout : reporter.layouts) {
    std::printf("frame_layout %5d blocks: %.2f ms = %.1f%% of %.2f ms; run end right after: %.2f ms\n", layout.count, layout.ms,
                100.0 * layout.ms / kBudgetMs, kBudgetMs, layout.endMs);
  }
  std::printf("frame_step %d tweens: %.2f ms = %.1f%% of %.2f ms\n", reporter.tweens.count, reporter.tweens.ms,
              100.0 * reporter.tweens.ms / kBudgetMs, kBudgetMs);
  // Goals: the hooks' frame and the tweens' step small beside the budget; the
  // layout within one 60 fps frame (it happens behind the ready screen) and
  // the run's end within 8 ms, at every size.
  constexpr double kHooksGoalMs = 0.01 * kBudgetMs, kStepGoalMs = 0.05 * kBudgetMs;
  constexpr double kLayoutGoalMs = 1000.0 / 60.0, kEndGoalMs = 8.0;
  bool pass = reporter.hooks.ms <= kHooksGoalMs && reporter.tweens.ms <= kStepGoalMs;
  std::string sizes;
  char part[160];
  for (const Reporter::Figure& layout : reporter.layouts) {
    pass = pass && layout.ms <= kLayoutGoalMs && layout.endMs <= kEndGoalMs;
    std::snprintf(part, sizeof part, " %d: layout=%.2fms run_end=%.2fms;", layout.count, layout.ms, layout.endMs);
    sizes += part;
  }
  std::printf("frame_loop hooks=%.3fms(goal<=%.3f) step=%.2fms(goal<=%.2f);%s (goals: layout<=%.1f run_end<=%.1f): %s\n",
              reporter.hooks.ms, kHooksGoalMs, reporter.tweens.ms, kStepGoalMs, sizes.c_str(), kLayoutGoalMs, kEndGoalMs,
              pass ? "PASS" : "OVER");
  return 0;
}
