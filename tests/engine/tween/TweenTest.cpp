/*
 * Steps the global tween manager by hand and checks the values, loops and callbacks that come out
 * of it. Nothing moves between calls to Step, so each expectation is worked out from the seconds
 * stepped so far. Two tables drive parameterised tests, one for what a tween moves and one for how
 * it loops. World and manager are shared by the whole process, so the tests rely on the fixture's
 * destructor leaving no tween or node behind.
 */
#include "engine/tween/Tween.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/Tweens.h"

namespace tweentest {
namespace {

using engine::Axis;
using engine::Ease;
using engine::LoopType;
using engine::Node;
using engine::Tween;

// --- what each kind of tween moves -------------------------------------------

struct PropertyCase {
  // Becomes the test's suffix through the name generator, so it has to be unique in the table and
  // use only letters, digits or underscores.
  const char* name;
  std::function<Tween(Node*)> make;             // a 1 s linear tween on the node
  std::function<glm::vec3(const Node*)> read;   // the value it moves
  // WorldPosition starts at parent 10 plus local 2, world (12, 0, 0), and heads for (20, 4, 0);
  // half way is (16, 2, 0).
  glm::vec3 half;                               // expected after 0.5 s
  glm::vec3 end;
};

// Every node starts at local position (2, 0, 0) under a parent at (10, 0, 0),
// scale 1, and its rect at anchored position (0, 100).
const PropertyCase kProperties[] = {
    {"WorldPosition", [](Node* n) { return engine::TweenPosition(n, {20, 4, 0}, 1); },
     [](const Node* n) { return n->Position(); }, {16, 2, 0}, {20, 4, 0}},
    {"WorldAxisKeepsOtherAxes", [](Node* n) { return engine::TweenPosition(n, Axis::Y, 4, 1); },
     [](const Node* n) { return n->Position(); }, {12, 2, 0}, {12, 4, 0}},
    {"LocalPosition", [](Node* n) { return engine::TweenLocalPosition(n, {4, 2, 8}, 1); },
     [](const Node* n) { return n->LocalPosition(); }, {3, 1, 4}, {4, 2, 8}},
    {"LocalAxis", [](Node* n) { return engine::TweenLocalPosition(n, Axis::Z, -8, 1); },
     [](const Node* n) { return n->LocalPosition(); }, {2, 0, -4}, {2, 0, -8}},
    {"UniformScale", [](Node* n) { return engine::TweenLocalScale(n, 0.0f, 1); },
     [](const Node* n) { return n->LocalScale(); }, {0.5f, 0.5f, 0.5f}, {0, 0, 0}},
    {"VectorScale", [](Node* n) { return engine::TweenLocalScale(n, glm::vec3{3, 1, 5}, 1); },
     [](const Node* n) { return n->LocalScale(); }, {2, 1, 3}, {3, 1, 5}},
    {"AnchoredPosition",
     [](Node* n) { return engine::TweenAnchoredPosition(n->GetComponent<engine::RectTransform>(), {50, 300}, 1); },
     [](const Node* n) { return glm::vec3(n->GetComponent<engine::RectTransform>()->anchoredPosition, 0); },
     {25, 200, 0}, {50, 300, 0}},
    {"AnchoredAxis",
     [](Node* n) { return engine::TweenAnchoredPosition(n->GetComponent<engine::RectTransform>(), Axis::X, -40, 1); },
     [](const Node* n) { return glm::vec3(n->GetComponent<engine::RectTransform>()->anchoredPosition, 0); },
     {-20, 100, 0}, {-40, 100, 0}},
};

class TweenEachProperty : public TweenTest, public testing::WithParamInterface<PropertyCase> {};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_P(TweenEachProperty, MovesFromTheCurrentValueToTheEndAndIsReleased) {
  Node* parent = MakeNode("Parent");
  parent->SetLocalPosition({10, 0, 0});
  Node* node = MakeNode("Child", parent);
  node->SetLocalPosition({2, 0, 0});
  node->AddComponent<engine::RectTransform>()->anchoredPosition = {0, 100};

  // The half values hold for a straight line only; the default curve would already be three
  // quarters of the way after 0.5 s.
  Tween tween = GetParam().make(node).SetEase(Ease::Linear);
  Step(0.5f);
  ExpectNear(GetParam().read(node), GetParam().half);
  EXPECT_TRUE(tween.IsActive());
  Step(0.5f);
  ExpectNear(GetParam().read(node), GetParam().end);
  // The step that reaches the end also frees the tween, with no further step needed.
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(engine::TweenManager::Get().ActiveCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Tweens, TweenEachProperty, testing::ValuesIn(kProperties),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, WorldTweensHoldUnderARotatedAndScaledParent) {
  Node* parent = MakeNode("Parent");
  parent->SetLocalPosition({1, 2, 3});
  parent->SetLocalEulerAngles({0, 90, 30});
  parent->SetLocalScale({2, 2, 2});
  Node* node = MakeNode("Child", parent);
  node->SetLocalPosition({1, 1, 1});
  const glm::vec3 start = node->Position();
  // Under the turned parent, one world axis maps to a mix of local axes. Tweening Z must therefore
  // rewrite the local position so that world x and y stay at their start.
  engine::TweenPosition(node, Axis::Z, 5, 1);
  Node* other = MakeNode("Other", parent);
  engine::TweenPosition(other, {4, -4, 4}, 1);
  Step(1.0f);
  ExpectNear(node->Position(), {start.x, start.y, 5});
  ExpectNear(other->Position(), {4, -4, 4});
}

// --- values, curve, delay ------------------------------------------------------

TEST_F(TweenTest, PlainValuesUseTheDefaultCurveAndIntegersRound) {
  std::vector<float> floats;
  std::vector<int> ints;
  engine::TweenFloat(0, 1, 1, [&](float v) { floats.push_back(v); });
  engine::TweenInt(0, 10, 1, [&](int v) { ints.push_back(v); }).SetEase(Ease::Linear);
  // Elapsed time runs 0.5, 0.74, 1.74 s. The last step overshoots, and the values stop at their
  // ends, 1 and 10, instead of running on.
  Step(0.5f);
  Step(0.24f);
  Step(1.0f);
  ASSERT_EQ(floats.size(), 3u);
  EXPECT_FLOAT_EQ(floats[0], 0.75f);  // out-quad at half way
  EXPECT_FLOAT_EQ(floats[2], 1.0f);
  EXPECT_EQ(ints, (std::vector<int>{5, 7, 10}));  // 7.4 rounds to 7
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsTakenWhenItEnds) {
  Node* node = MakeNode();
  Tween tween = engine::TweenLocalPosition(node, Axis::X, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  Step(0.25f);
  node->SetLocalPosition({4, 0, 0});  // moved by someone else during the delay
  // Uses up the remaining delay exactly, so the start is read here as x = 4. Half a second later
  // the tween is half way from 4 to 10, at 7; a start read at creation would have missed the move.
  Step(0.25f);
  EXPECT_FLOAT_EQ(node->LocalPosition().x, 4.0f);
  Step(0.5f);
  EXPECT_FLOAT_EQ(node->LocalPosition().x, 7.0f);
}

TEST_F(TweenTest, FromAppliesTheStartValueAtOnce) {
  Node* node = MakeNode();
  node->AddComponent<engine::RectTransform>()->anchoredPosition = {0, 230};
  auto* rect = node->GetComponent<engine::RectTransform>();
  // The target equals the current y, so without From this tween would have nothing to move. The
  // start is written during the call, before any step.
  engine::TweenAnchoredPosition(rect, Axis::Y, 230, 0.1f).From(-500.0f);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -500.0f);
  Step(0.1f);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 230.0f);
}

TEST_F(TweenTest, AFloatFromGivesAScaleTweenAUniformStart) {
  Node* node = MakeNode();
  engine::TweenLocalScale(node, 1.0f, 0.3f).From(5.0f).SetEase(Ease::OutBounce);
  EXPECT_EQ(node->LocalScale(), glm::vec3(5.0f));
  Step(0.3f);
  EXPECT_EQ(node->LocalScale(), glm::vec3(1.0f));
}

TEST_F(TweenTest, FromOfTheWrongTypeIsLoggedAndIgnored) {
  Node* node = MakeNode();
  engine::TweenLocalScale(node, 2.0f, 1).From(glm::vec2(3.0f));
  // The literal 2 is an int, which isn't accepted as a float start, so this is the second error.
  engine::TweenFloat(0, 1, 1, {}).From(2);
  EXPECT_EQ(log_.Errors().size(), 2u);
  EXPECT_EQ(node->LocalScale(), glm::vec3(1.0f));
}

// --- loops -------------------------------------------------------------------

struct LoopCase {
  const char* name;
  // Number of plays: -1 repeats without end, and 0 counts as one play.
  int loops;
  LoopType type;
  std::vector<float> steps;     // seconds per frame
  std::vector<float> expected;  // value after each frame
  bool activeAtEnd;
};

// Each row tweens 0 to 10 over 1 s. Frames of 0.5, 0.75 and 0.75 s add up to 0.5, 1.25 and 2 s: at
// 1.25 s Restart is a quarter into its second play, 2.5, while Yoyo is a quarter back from 10,
// 7.5. At 100.25 s an even number of loops is done, so Yoyo runs forwards again at 2.5.
const LoopCase kLoops[] = {
    {"RestartJumpsBackToTheStart", 2, LoopType::Restart, {0.5f, 0.75f, 0.75f}, {5, 2.5f, 10}, false},
    {"YoyoRunsEveryOtherLoopBack", 2, LoopType::Yoyo, {0.5f, 0.75f, 0.75f}, {5, 7.5f, 0}, false},
    {"OddYoyoEndsAtTheEnd", 3, LoopType::Yoyo, {1.5f, 1.75f}, {5, 10}, false},
    {"ForeverKeepsGoing", -1, LoopType::Yoyo, {100.25f, 0.5f}, {2.5f, 7.5f}, true},
    {"ZeroLoopsPlaysOnce", 0, LoopType::Restart, {0.5f, 0.5f}, {5, 10}, false},
};

class TweenEachLoop : public TweenTest, public testing::WithParamInterface<LoopCase> {};

TEST_P(TweenEachLoop, ValuesFollowTheLoopType) {
  const LoopCase& c = GetParam();
  float value = -1;
  int completions = 0;
  Tween tween = engine::TweenFloat(0, 10, 1, [&](float v) { value = v; })
                    .SetEase(Ease::Linear)
                    .SetLoops(c.loops, c.type)
                    .OnComplete([&] { ++completions; });
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    Step(c.steps[i]);
    EXPECT_NEAR(value, c.expected[i], 1e-3f) << "after frame " << i;
  }
  EXPECT_EQ(tween.IsActive(), c.activeAtEnd);
  // One completion for the whole run, not one per loop, and none for an endless tween.
  EXPECT_EQ(completions, c.activeAtEnd ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Loops, TweenEachLoop, testing::ValuesIn(kLoops),
                         [](const auto& info) { return std::string(info.param.name); });

// --- callbacks and their order ---------------------------------------------------

TEST_F(TweenTest, UpdateRunsEveryStepAndCompleteOnceAfterTheLastUpdate) {
  std::vector<std::string> calls;
  Tween tween = engine::TweenFloat(0, 1, 1, [&](float) { calls.push_back("value"); })
                    .OnUpdate([&] { calls.push_back("update"); })
                    .OnComplete([&] { calls.push_back("complete"); });
  Step(0.6f);
  Step(0.6f);
  Step(0.6f);
  EXPECT_EQ(calls, (std::vector<std::string>{"value", "update", "value", "update", "complete"}));
}

TEST_F(TweenTest, CompletionsOfOneStepRunInTheOrderTheTweensWereMade) {
  std::vector<int> order;
  for (int i : {0, 1, 2}) {
    // Different durations, all ending in the same step.
    engine::TweenFloat(0, 1, 0.1f * (3 - i), {}).OnComplete([&order, i] { order.push_back(i); });
  }
  Step(1.0f);
  // Durations are 0.3, 0.2 and 0.1 s, so sorting by end time would give 2, 1, 0; the expected
  // order is that of creation.
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(TweenTest, TweensMadeInACallbackStartAtTheNextStep) {
  float second = -1;
  Tween made;
  engine::TweenFloat(0, 1, 0.5f, {}).OnComplete([&] {
    made = engine::TweenFloat(0, 10, 1, [&](float v) { second = v; }).SetEase(Ease::Linear);
  });
  Step(0.5f);
  EXPECT_TRUE(made.IsActive());
  EXPECT_EQ(second, -1);  // not advanced in the step that made it
  Step(0.5f);
  EXPECT_FLOAT_EQ(second, 5.0f);
}

TEST_F(TweenTest, ZeroOrNegativeDurationCompletesAtTheNextStepEvenWithNoTimePassing) {
  float value = -1;
  int completions = 0;
  engine::TweenFloat(0, 3, 0, [&](float v) { value = v; }).OnComplete([&] { ++completions; });
  // With no length, an endless loop count can't be played out, so this tween also completes once.
  engine::TweenFloat(0, 3, -1, {}).SetLoops(-1).OnComplete([&] { ++completions; });
  // Completion waits for a step, which gives the caller time to attach OnComplete after the tween
  // is made.
  EXPECT_EQ(completions, 0);
  Step(0.0f);
  EXPECT_FLOAT_EQ(value, 3.0f);
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(engine::TweenManager::Get().ActiveCount(), 0u);
}

}  // namespace
}  // namespace tweentest
