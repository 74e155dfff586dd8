/*
 * Plays several tweens on one shared timeline and checks where they leave a node. Tweens are built
 * first, then appended or inserted at a time, and from then on the sequence drives them as its
 * children. Each step moves the timeline, which runs the children in order of start time and
 * completes the sequence after them. Looping, killing and time scaling act on the timeline as a
 * whole.
 */
#include "engine/tween/Sequence.h"

#include <cmath>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/tween/Tweens.h"

namespace tweentest {
namespace {

using engine::Axis;
using engine::Ease;
using engine::LoopType;
using engine::Node;
using engine::Sequence;
using engine::Tween;

// A hop: forward over the whole timeline, up over the first half, down over the second.
class SequenceTest : public TweenTest {
protected:
  // Height 1.2 is also where the downward tween ends, so a full hop returns the ball to its
  // starting height.
  void SetUp() override { ball_->SetPosition({0, 1.2f, 0}); }

  Tween Forward() { return engine::TweenPosition(ball_, Axis::Z, 8, 1).SetEase(Ease::Linear); }
  // The tweens name just their end value. The start is read when the tween begins, so the downward
  // one can start from wherever this one finished.
  Tween Up() { return engine::TweenPosition(ball_, Axis::Y, 2.2f, 0.5f).SetEase(Ease::OutCirc); }
  Tween Down() { return engine::TweenPosition(ball_, Axis::Y, 1.2f, 0.5f).SetEase(Ease::InCirc); }

  Node* ball_ = MakeNode("Ball");
};

TEST_F(SequenceTest, AppendedAndInsertedTweensRunAtTheirPlacesOnTheTimeline) {
  int landings = 0;
  Sequence hop = Sequence::Create();
  // The two inserted tweens lie inside the first one's second, so they don't lengthen the
  // timeline.
  hop.Append(Forward()).Insert(0, Up()).Insert(0.5f, Down()).OnComplete([&] { ++landings; });
  EXPECT_FLOAT_EQ(hop.Duration(), 1.0f);

  Step(0.25f);
  EXPECT_NEAR(ball_->Position().z, 2.0f, 1e-4f);
  // The upward tween is halfway through its 0.5 seconds: OutCirc gives sqrt(0.75) = 0.866 of a
  // rise of 1.
  EXPECT_NEAR(ball_->Position().y, 1.2f + std::sqrt(0.75f), 1e-4f);
  Step(0.35f);
  EXPECT_NEAR(ball_->Position().z, 4.8f, 1e-4f);
  // At 0.6 the downward tween is 0.1 / 0.5 = 0.2 through: InCirc gives 1 - sqrt(1 - 0.04) = 0.02,
  // so the ball has barely left the top.
  EXPECT_NEAR(ball_->Position().y, 2.2f - (1.0f - std::sqrt(0.96f)), 1e-4f);
  Step(0.4f);
  EXPECT_NEAR(ball_->Position().z, 8.0f, 1e-4f);
  EXPECT_NEAR(ball_->Position().y, 1.2f, 1e-4f);
  EXPECT_EQ(landings, 1);
  EXPECT_FALSE(hop.IsActive());
}

TEST_F(SequenceTest, ALaterChildStartsFromTheEndOfAnEarlierOneEvenWhenOneStepSpansBoth) {
  Sequence hop = Sequence::Create();
  // Added out of order: children run by start time, not by insertion.
  hop.Insert(0.5f, Down()).Append(Forward()).Insert(0, Up());
  Step(0.75f);
  // The rise must finish at 2.2 within this step before the fall reads its start, giving 2.2 -
  // 0.134 = 2.066. Had the fall started from 1.2, the ball would not have moved.
  EXPECT_NEAR(ball_->Position().y, 2.2f - (1.0f - std::sqrt(0.75f)), 1e-4f);
}

TEST_F(SequenceTest, EveryChildReachesItsEndWhenTheTimesDoNotAddUpExactly) {
  // This is 14 frames of 1/60 second, so rounding can leave the summed frames, or the two halves,
  // just beside the end. No child may be left unfinished for that.
  const float d = 0.7f / 3.0f;  // not a sum of exact binary fractions
  int ends = 0;
  Sequence hop = Sequence::Create();
  hop.Append(engine::TweenPosition(ball_, Axis::Z, 8, d).SetEase(Ease::Linear))
      .Insert(0, engine::TweenPosition(ball_, Axis::Y, 2.2f, d * 0.5f).OnComplete([&] { ++ends; }))
      .Insert(d * 0.5f, engine::TweenPosition(ball_, Axis::Y, 1.2f, d * 0.5f).OnComplete([&] { ++ends; }))
      .OnComplete([&] { ++ends; });
  // The limit of 60 frames ends the loop even if the sequence never completes.
  for (int frame = 0; frame < 60 && hop.IsActive(); ++frame) Step(1.0f / 60.0f);
  EXPECT_EQ(ends, 3);
  EXPECT_FLOAT_EQ(ball_->Position().y, 1.2f);
  EXPECT_FLOAT_EQ(ball_->Position().z, 8.0f);
}

TEST_F(SequenceTest, TimeScaleZeroFreezesTheTimelineUntilRestored) {
  Sequence hop = Sequence::Create();
  hop.Append(Forward());
  Step(0.25f);
  hop.SetTimeScale(0);
  Step(0.5f);
  EXPECT_NEAR(ball_->Position().z, 2.0f, 1e-4f);
  hop.SetTimeScale(1);
  Step(0.5f);
  EXPECT_NEAR(ball_->Position().z, 6.0f, 1e-4f);
}

TEST_F(SequenceTest, ATimelineOfZeroLengthCompletesAtTheNextStepWithEndValues) {
  int landings = 0, empties = 0;
  Sequence hop = Sequence::Create();
  hop.Append(engine::TweenPosition(ball_, Axis::Z, 8, 0)).OnComplete([&] { ++landings; });
  // An empty sequence completes too, although its handle is dropped on this line.
  Sequence::Create().OnComplete([&] { ++empties; });
  Step(0.0f);
  EXPECT_FLOAT_EQ(ball_->Position().z, 8.0f);
  EXPECT_EQ(landings, 1);
  EXPECT_EQ(empties, 1);
}

TEST_F(SequenceTest, ChildrenCompleteInTimelineOrderBeforeTheSequence) {
  std::vector<std::string> order;
  Sequence hop = Sequence::Create();
  hop.Insert(0.5f, Down().OnComplete([&] { order.push_back("down"); }))
      .Insert(0, Up().OnComplete([&] { order.push_back("up"); }))
      .Insert(0, Forward().OnComplete([&] { order.push_back("forward"); }))
      .OnComplete([&] { order.push_back("hop"); });
  Step(5.0f);
  // The order follows start times, with ties in order of insertion: up and forward both start at
  // 0, down at 0.5. Forward and down both end at 1.
  EXPECT_EQ(order, (std::vector<std::string>{"up", "forward", "down", "hop"}));
}

TEST_F(SequenceTest, ADestroyedChildTargetStopsTheWholeSequenceSilently) {
  int landings = 0;
  Sequence hop = Sequence::Create();
  // Handles refer to the running tween, so this one shows what becomes of the child inside the
  // sequence.
  Tween forward = Forward();
  hop.Append(forward).OnComplete([&] { ++landings; });
  Step(0.25f);
  engine::World::Get().Destroy(ball_);
  Step(1.0f);
  EXPECT_FALSE(hop.IsActive());
  EXPECT_FALSE(forward.IsActive());
  EXPECT_EQ(landings, 0);
  EXPECT_TRUE(log_.Errors().empty());
}

TEST_F(SequenceTest, KillingTheSequenceReleasesItsChildren) {
  Sequence hop = Sequence::Create();
  Tween forward = Forward();
  hop.Append(forward);
  Step(0.25f);
  hop.Kill();
  Step(0.25f);
  EXPECT_FALSE(forward.IsActive());
  EXPECT_NEAR(ball_->Position().z, 2.0f, 1e-4f);
}

TEST_F(SequenceTest, AStartedTweenCannotBeAddedToASequence) {
  Tween forward = Forward();
  // This step starts the tween on its own. The append is then refused with one logged error and
  // adds nothing to the timeline.
  Step(0.25f);
  Sequence hop = Sequence::Create();
  hop.Append(forward);
  EXPECT_EQ(log_.Errors().size(), 1u);
  EXPECT_FLOAT_EQ(hop.Duration(), 0.0f);
  EXPECT_TRUE(forward.IsActive());  // still running on its own
}

// Two children back to back: x 0 → 10 over [0, 1], y 0 → 10 over [1, 2].
struct SequenceLoopCase {
  const char* name;
  LoopType type;
  std::vector<float> steps;
  std::vector<glm::vec2> expected;  // (x, y) after each step
  // How often the first child's completion runs over both loops. Playing backwards past its start
  // does not count as completing it.
  int firstCompletions;
};

// Each pass takes 2 seconds. In the yoyo row the second step reaches 2.75, which is 0.75 into the
// way back, so the timeline stands at 2 - 0.75 = 1.25 and gives (10, 2.5).
const SequenceLoopCase kSequenceLoops[] = {
    {"RestartRewindsEveryChild", LoopType::Restart, {1.5f, 1.0f, 1.5f}, {{10, 5}, {5, 0}, {10, 10}}, 2},
    {"YoyoPlaysTheTimelineBackwards", LoopType::Yoyo, {1.5f, 1.25f, 0.75f, 0.5f},
     {{10, 5}, {10, 2.5f}, {5, 0}, {0, 0}}, 1},
};

class SequenceEachLoop : public TweenTest, public testing::WithParamInterface<SequenceLoopCase> {};

TEST_P(SequenceEachLoop, ChildrenFollowTheLoopedTimeline) {
  const SequenceLoopCase& c = GetParam();
  Node* node = MakeNode();
  int firstCompletions = 0;
  Sequence sequence = Sequence::Create();
  sequence.Append(engine::TweenLocalPosition(node, Axis::X, 10, 1).SetEase(Ease::Linear).OnComplete([&] {
    ++firstCompletions;
  }));
  sequence.Append(engine::TweenLocalPosition(node, Axis::Y, 10, 1).SetEase(Ease::Linear));
  // The count includes the first pass, so both rows end at 4 seconds in total.
  sequence.SetLoops(2, c.type);
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    Step(c.steps[i]);
    EXPECT_NEAR(node->LocalPosition().x, c.expected[i].x, 1e-4f) << "after step " << i;
    EXPECT_NEAR(node->LocalPosition().y, c.expected[i].y, 1e-4f) << "after step " << i;
  }
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_EQ(firstCompletions, c.firstCompletions);
}

INSTANTIATE_TEST_SUITE_P(Sequences, SequenceEachLoop, testing::ValuesIn(kSequenceLoops),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tweentest
