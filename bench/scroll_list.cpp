// The cost of one scroll event of a recycling list (six item nodes, one move
// and a refill of every node's text), against the frame budget of a 120 Hz
// display and against its peer: rebuilding the six item nodes on every move,
// as a list that does not recycle would.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/scroll/ScrollView.h"

namespace {

constexpr int kNodes = 6;
constexpr float kPadding = 160.0f;
constexpr double kBudgetUs = 1e6 / 120.0;

engine::Node* AddRect(engine::Node* parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                      glm::vec2 position, glm::vec2 size) {
  engine::Node* node = engine::World::Get().CreateNode(name, parent);
  auto* rect = node->AddComponent<engine::RectTransform>();
  rect->anchorMin = anchorMin;
  rect->anchorMax = anchorMax;
  rect->pivot = pivot;
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return node;
}

// One song row as the lists bind them: a rectangle with a title and a score text.
engine::Node* AddItem(engine::Node* content, int k) {
  engine::Node* item = AddRect(content, "Item" + std::to_string(k), {0, 1}, {1, 1}, {0.5f, 1}, {0, -kPadding * k}, {0, kPadding});
  for (const char* part : {"Title", "Score"}) AddRect(item, part, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->AddComponent<engine::Text>();
  return item;
}

void Fill(engine::Node* node, int index) {
  node->Find("Title")->GetComponent<engine::Text>()->text = "Song " + std::to_string(index);
  node->Find("Score")->GetComponent<engine::Text>()->text = std::to_string(index * 37);
}

struct List {
  engine::Node* window = nullptr;
  engine::Node* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
};

List MakeList() {
  engine::Screen::SetSize(720, 1560);
  engine::Node* canvas = engine::World::Get().CreateNode("Canvas");
  canvas->AddComponent<engine::Canvas>();
  List list;
  list.window = AddRect(canvas, "SongList", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 640});
  list.scroll = list.window->AddComponent<engine::ScrollRect>();
  list.content = AddRect(list.window, "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1120});
  list.scroll->content.SetPath("Content");
  for (int k = 0; k < kNodes; ++k) AddItem(list.content, k);
  return list;
}

// Each event carries the content one item step on, so every event moves a node.
void RecyclingEvent(benchmark::State& state) {
  List list = MakeList();
  auto view = ScrollView::Create(list.window, kPadding, kNodes, 1 << 30, ScrollType::BottomToTop, [](engine::Node* content, int start) {
    for (std::size_t k = 0; k < content->ChildCount(); ++k) Fill(content->Child(k), start + static_cast<int>(k));
  });
  auto* rect = list.content->GetComponent<engine::RectTransform>();
  // Down the list for 100 rows and back up, over and over, so positions stay small.
  bool forward = true;
  long moves = 0;
  for (auto _ : state) {
    int before = view->startIndex;
    if (forward && before == 100) forward = false;
    if (!forward && before == 0) forward = true;
    rect->anchoredPosition.y = kPadding * static_cast<float>(before) + (forward ? kPadding + 1.0f : -1.0f);
    list.scroll->onValueChanged.Invoke(glm::vec2(0.0f));
    moves += view->startIndex != before ? 1 : 0;
  }
  state.counters["moves"] = static_cast<double>(moves) / static_cast<double>(state.iterations());
  engine::World::Get().Clear();
}
BENCHMARK(RecyclingEvent)->Unit(benchmark::kMicrosecond);

// The peer: every move destroys the six rows and builds six new ones.
void RebuildEvent(benchmark::State& state) {
  List list = MakeList();
  int start = 0;
  for (auto _ : state) {
    ++start;
    for (engine::Node* item : list.content->Children()) engine::World::Get().Destroy(item);
    for (int k = 0; k < kNodes; ++k) Fill(AddItem(list.content, k), start + k);
    engine::World::Get().FreeDestroyed();
  }
  state.counters["moves"] = 1.0;
  engine::World::Get().Clear();
}
BENCHMARK(RebuildEvent)->Unit(benchmark::kMicrosecond);

class Reporter : public benchmark::ConsoleReporter {
public:
  Reporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      double& figure = run.run_name.function_name == "RecyclingEvent" ? recyclingUs : rebuildUs;
      figure = run.GetAdjustedRealTime();
      if (auto it = run.counters.find("moves"); it != run.counters.end() && run.run_name.function_name == "RecyclingEvent") {
        movesPerEvent = it->second.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double recyclingUs = 0.0, rebuildUs = 0.0, movesPerEvent = 0.0;
};

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleEnabled(false);
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.movesPerEvent < 0.999) {
    std::printf("scroll_event: expected one node move per event, found %.3f\n", reporter.movesPerEvent);
    return 1;
  }
  // Goal: a scroll event within 1 % of the frame budget, and cheaper than rebuilding the nodes.
  const bool pass = reporter.recyclingUs <= 0.01 * kBudgetUs && reporter.recyclingUs < reporter.rebuildUs;
  std::printf("scroll_event %d nodes: %.2f us = %.3f%% of %.0f us; rebuilding them %.2f us (%.1fx the recycling) "
              "(goal <=1%% of the budget and below rebuilding): %s\n",
              kNodes, reporter.recyclingUs, 100.0 * reporter.recyclingUs / kBudgetUs, kBudgetUs, reporter.rebuildUs,
              reporter.rebuildUs / std::max(reporter.recyclingUs, 1e-9), pass ? "PASS" : "OVER");
  return 0;
}
