// The run's graph and the share of the song reached, from hand-made traces:
// where a landing is drawn, what is drawn for any number of blocks, and the
// percentage the results header shows.
#include <gtest/gtest.h>

#include "engine/ui/UiBatch.h"
#include "screens/result/RunGraph.h"
#include "screens/run/RunTrace.h"

namespace {

RunTrace Trace(int blocks, float seconds) {
  RunTrace trace;
  trace.songSeconds = seconds;
  for (int i = 0; i < blocks; ++i) {
    trace.landings.push_back({seconds * static_cast<float>(i) / static_cast<float>(blocks - 1), 0.1f, false});
  }
  return trace;
}

std::size_t Vertices(const RunTrace& trace) {
  RunGraph graph;
  graph.SetTrace(trace);
  engine::UiBatch batch;
  graph.Populate(batch, glm::mat4(1.0f), glm::vec4(0.0f, 0.0f, 600.0f, 110.0f));
  return batch.VertexCount();
}

TEST(RunGraphTest, TheSongRunsAcrossTheWidthAndTheDistanceFromTheCentreUpAndDown) {
  RunGraph graph;
  graph.SetTrace(Trace(2, 60.0f));
  const glm::vec4 rect(100.0f, 20.0f, 600.0f, 110.0f);
  const glm::vec2 first = graph.PointAt(rect, 0.0f, 0.0f);
  const glm::vec2 last = graph.PointAt(rect, 60.0f, 0.0f);
  const glm::vec2 middle = graph.PointAt(rect, 30.0f, 0.0f);
  EXPECT_GT(first.x, rect.x);
  EXPECT_LT(last.x, rect.x + rect.z);
  EXPECT_FLOAT_EQ(middle.x, 0.5f * (first.x + last.x));
  EXPECT_FLOAT_EQ(middle.y, rect.y + 0.5f * rect.w) << "a centred landing lies on the centre line";
  // Right of the centre is up, left is down, and beyond the range on the edge.
  EXPECT_GT(graph.PointAt(rect, 30.0f, 0.2f).y, middle.y);
  EXPECT_LT(graph.PointAt(rect, 30.0f, -0.2f).y, middle.y);
  EXPECT_FLOAT_EQ(graph.PointAt(rect, 30.0f, 5.0f).y, graph.PointAt(rect, 30.0f, RunGraph::kRange).y);
  EXPECT_LT(graph.PointAt(rect, 30.0f, RunGraph::kRange).y, rect.y + rect.w);
  EXPECT_GT(graph.PointAt(rect, 30.0f, -RunGraph::kRange).y, rect.y);
}

TEST(RunGraphTest, EveryLandingMissAndReviveIsDrawnForAnyNumberOfBlocks) {
  const std::size_t frame = Vertices(RunTrace());
  EXPECT_GT(frame, 0u) << "the frame, the band and the centre line";
  // Each landing adds two shapes of 4 corners: its point and the stroke from the one before.
  const std::size_t ten = Vertices(Trace(10, 30.0f));
  EXPECT_EQ(Vertices(Trace(1000, 30.0f)), ten + 990 * 2 * 4);

  RunTrace missed = Trace(10, 30.0f);
  missed.landings[4].miss = true;
  missed.revives.push_back(missed.landings[4].time);
  missed.sections = {10.0f, 20.0f};
  // A miss breaks the line (two strokes fewer) and draws a mark besides its
  // point; a revive and each section add one shape.
  EXPECT_EQ(Vertices(missed), ten - 2 * 4 + 4 + 4 + 2 * 4);
}

TEST(RunGraphTraceTest, TheShareReachedIsWholePercentAndOnlyAFinishedRunReachesAHundred) {
  struct Case {
    const char* name;
    float reached;
    bool completed;
    int percent;
  } cases[] = {
      {"62.9 % is 62 %", 62.9f, false, 62},
      {"the last block missed", 100.0f, false, 99},
      {"finished", 100.0f, true, 100},
      {"the first block missed", 0.0f, false, 0},
  };
  for (const Case& c : cases) {
    RunTrace trace;
    trace.songSeconds = 100.0f;
    trace.completed = c.completed;
    trace.landings.push_back({c.reached, 0.0f, !c.completed});
    EXPECT_EQ(trace.ReachedPercent(), c.percent) << c.name;
  }
  EXPECT_EQ(RunTrace().ReachedPercent(), 0) << "no track";
}

}  // namespace
