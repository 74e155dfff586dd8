// The cost of one frame of the engine's frame loop with 10,000 running tweens
// over 5,000 nodes, against the frame budget of a 120 Hz display.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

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

// Keeps the console report and remembers the mean frame time.
class Reporter : public benchmark::ConsoleReporter {
public:
  // No colours: the last line is read by scripts.
  Reporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        ms = run.GetAdjustedRealTime();  // in the benchmark's unit, milliseconds
        auto it = run.counters.find("tweens");
        if (it != run.counters.end()) tweens = static_cast<int>(it->second.value);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double ms = 0.0;
  int tweens = 0;
};

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleEnabled(false);
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.tweens != kTweens) {
    std::printf("frame_step: expected %d running tweens, found %d\n", kTweens, reporter.tweens);
    return 1;
  }
  std::printf("frame_step %d tweens: %.2f ms = %.1f%% of %.2f ms\n", reporter.tweens, reporter.ms,
              100.0 * reporter.ms / kBudgetMs, kBudgetMs);
  return 0;
}
