/*
 * Checks how a running tween is killed, paused and slowed, and how it copes with a lost target or
 * a throwing callback. Tweens register themselves when created and move when the test steps time,
 * while the handle returned controls them. In a step the value is applied first, then the update
 * callback runs and the completion comes last. Something that ends the tween early therefore skips
 * the later callbacks.
 */
#include "engine/tween/Tween.h"

#include <stdexcept>

#include "TweenFixture.h"
#include "engine/tween/Tweens.h"

// Stopping, pausing and slowing tweens, and what happens when their targets or callbacks fail.
namespace tweentest {
namespace {

using engine::Axis;
using engine::Ease;
using engine::LoopType;
using engine::Node;
using engine::Tween;

using TweenControlTest = TweenTest;

// --- kill ----------------------------------------------------------------------

TEST_F(TweenControlTest, KillWithoutCompletingLeavesTheValueAndSkipsCompletion) {
  Node* node = MakeNode();
  int completions = 0;
  Tween tween = engine::TweenLocalPosition(node, Axis::X, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  Step(0.5f);
  tween.Kill();
  EXPECT_FALSE(tween.IsActive());
  Step(1.0f);
  // Halfway along a linear path to 10, and the step after the kill leaves it there.
  EXPECT_FLOAT_EQ(node->LocalPosition().x, 5.0f);
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenControlTest, KillWithCompletingJumpsToTheEndAndRunsCompletion) {
  Node* node = MakeNode();
  int completions = 0;
  Tween tween = engine::TweenLocalPosition(node, Axis::X, 10, 1).OnComplete([&] { ++completions; });
  // No step has run yet, so completing must also work on a tween that hasn't begun.
  tween.Kill(true);
  EXPECT_FLOAT_EQ(node->LocalPosition().x, 10.0f);
  EXPECT_EQ(completions, 1);
  tween.Kill(true);  // a second kill of an ended tween does nothing
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenControlTest, CompletingAForeverYoyoEndsWhereItsCurrentLoopEnds) {
  float value = -1;
  // A loop count of -1 repeats forever, so there is no final value to jump to. At 1.5 the second
  // loop is heading from 10 back to 0, and completing uses that loop's end.
  Tween tween = engine::TweenFloat(0, 10, 1, [&](float v) { value = v; }).SetLoops(-1, LoopType::Yoyo);
  Step(1.5f);  // on the way back
  tween.Kill(true);
  EXPECT_FLOAT_EQ(value, 0.0f);
}

TEST_F(TweenControlTest, KillTweensOfATargetKillsOnlyThoseAndCanComplete) {
  Node* a = MakeNode("A");
  Node* b = MakeNode("B");
  // The target can be any address. It is compared to find the tweens that belong to it.
  int token = 0;
  int completions = 0;
  Tween onA1 = engine::TweenLocalPosition(a, Axis::X, 10, 1);
  Tween onA2 = engine::TweenLocalScale(a, 2.0f, 1).OnComplete([&] { ++completions; });
  Tween onB = engine::TweenLocalPosition(b, Axis::X, 10, 1);
  Tween onToken = engine::TweenFloat(0, 1, 1, {}).SetTarget(&token);

  // The count covers both tweens of the node, whichever property they move. Just one of them has a
  // completion callback, hence the 1 below.
  EXPECT_EQ(engine::TweenManager::Get().KillTweensOf(a, true), 2);
  EXPECT_EQ(engine::TweenManager::Get().KillTweensOf(&token), 1);
  EXPECT_FALSE(onA1.IsActive());
  EXPECT_FALSE(onA2.IsActive());
  EXPECT_FALSE(onToken.IsActive());
  EXPECT_TRUE(onB.IsActive());
  EXPECT_FLOAT_EQ(a->LocalPosition().x, 10.0f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenControlTest, KillingItselfInItsUpdateSkipsItsCompletion) {
  int completions = 0;
  Tween tween;
  tween = engine::TweenFloat(0, 1, 0.1f, {}).OnUpdate([&] { tween.Kill(); }).OnComplete([&] { ++completions; });
  // The step is longer than the tween's 0.1 seconds, so it would have completed in this very step.
  // The kill from the update callback must be noticed before that.
  Step(1.0f);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(tween.IsActive());
}

// --- time ----------------------------------------------------------------------

TEST_F(TweenControlTest, TimeScaleZeroFreezesAndOtherScalesSpeedUp) {
  float frozen = -1, fast = -1;
  Tween a = engine::TweenFloat(0, 10, 1, [&](float v) { frozen = v; }).SetEase(Ease::Linear).SetTimeScale(0);
  engine::TweenFloat(0, 10, 1, [&](float v) { fast = v; }).SetEase(Ease::Linear).SetTimeScale(2);
  Step(0.25f);
  // With its own scale at 0 the setter isn't called at all, so the value keeps its initial -1. The
  // other tween covers 0.25 * 2 = 0.5 of its path.
  EXPECT_EQ(frozen, -1);
  EXPECT_FLOAT_EQ(fast, 5.0f);
  a.SetTimeScale(1);
  Step(0.25f);
  EXPECT_FLOAT_EQ(frozen, 2.5f);
}

TEST_F(TweenControlTest, GameTimeStopsWithTheClockWhileUnscaledTweensRunOnRealTime) {
  float game = -1, real = -1;
  engine::TweenFloat(0, 10, 1, [&](float v) { game = v; }).SetEase(Ease::Linear);
  engine::TweenFloat(0, 10, 1, [&](float v) { real = v; }).SetEase(Ease::Linear).SetUnscaled();
  Step(0.0f, 0.5f);  // the clock's time scale is 0
  // A tween on a stopped clock is still stepped, by zero seconds, so its setter receives the start
  // value 0 in place of the initial -1.
  EXPECT_FLOAT_EQ(game, 0.0f);
  EXPECT_FLOAT_EQ(real, 5.0f);
}

TEST_F(TweenControlTest, PauseHoldsTheValueUntilPlay) {
  float value = -1;
  Tween tween = engine::TweenFloat(0, 10, 1, [&](float v) { value = v; }).SetEase(Ease::Linear);
  Step(0.5f);
  tween.Pause();
  // A paused tween remains active and can be resumed, so the two queries differ here.
  EXPECT_TRUE(tween.IsActive());
  EXPECT_FALSE(tween.IsPlaying());
  Step(0.25f);
  EXPECT_FLOAT_EQ(value, 5.0f);
  tween.Play();
  Step(0.25f);
  EXPECT_FLOAT_EQ(value, 7.5f);
}

// --- faults ----------------------------------------------------------------------

TEST_F(TweenControlTest, ADestroyedNodeStopsItsTweenSilently) {
  Node* node = MakeNode();
  int calls = 0;
  Tween tween = engine::TweenLocalPosition(node, Axis::X, 10, 1).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
  Step(0.25f);
  engine::World::Get().Destroy(node);
  // The tween counts as ended as soon as its node is marked destroyed, before the memory is freed.
  // The steps on either side of the freeing check that it no longer touches the node.
  EXPECT_FALSE(tween.IsActive());
  Step(0.25f);
  engine::World::Get().FreeDestroyed();
  Step(1.0f);
  // The one call is the update from the first step. Losing the target brings neither a completion
  // nor an error.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log_.Errors().empty());
  EXPECT_EQ(engine::TweenManager::Get().ActiveCount(), 0u);
}

TEST_F(TweenControlTest, AThrowingCallbackIsLoggedEndsItsOwnCallbacksAndTheRestGoOn) {
  int firstCompletions = 0;
  float other = -1;
  // An exception in the setter ends this tween's callbacks for the step, so neither the update nor
  // the completion may follow.
  engine::TweenFloat(0, 1, 1, [](float) { throw std::runtime_error("boom"); })
      .OnUpdate([] { ADD_FAILURE() << "update ran after the step callback threw"; })
      .OnComplete([&] { ++firstCompletions; });
  // Lasts 2 seconds, so it is still running after the first step and can throw again in the next.
  engine::TweenFloat(0, 1, 2, {}).OnUpdate([] { throw std::runtime_error("again"); });
  engine::TweenFloat(0, 10, 1, [&](float v) { other = v; });
  Step(1.0f);
  EXPECT_TRUE(log_.HasError("tween callback failed: boom"));
  EXPECT_TRUE(log_.HasError("tween callback failed: again"));
  EXPECT_EQ(firstCompletions, 0);
  EXPECT_FLOAT_EQ(other, 10.0f);
  // A failing tween keeps its time: the next step runs its callbacks again.
  Step(0.5f);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "tween callback failed: again"), 2);
}

TEST_F(TweenControlTest, NullTargetGivesAnEmptyHandleWhoseSettersAreSafe) {
  // A null target is logged and yields a handle with no tween behind it. The chained setters and
  // the later kill must accept such a handle and do nothing.
  Tween tween = engine::TweenLocalScale(nullptr, 1.0f, 1).SetDelay(1).OnComplete([] {});
  EXPECT_FALSE(tween.IsActive());
  tween.Kill(true);
  EXPECT_TRUE(log_.HasError("tween target is null"));
}

}  // namespace
}  // namespace tweentest
