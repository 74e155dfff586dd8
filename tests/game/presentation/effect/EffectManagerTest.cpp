// Effects on the booted game with the shipped effect templates: reuse of
// finished effects, completion and stopping, the end of a run, and the gem
// flight across a canvas.
#include <gtest/gtest.h>

#include <set>

#include <glm/geometric.hpp>

#include "core/Common.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/World.h"
#include "presentation/effect/EffectManager.h"
#include "presentation/pool/GamePoolManager.h"
#include "support/GameHarness.h"

namespace {

using testing_support::GameHarness;

// Plays effects through the shared EffectManager on a booted game, runs the game for a set time,
// then reads back the effect list, node positions and pool sizes. An effect that is over is known
// by its node standing at Common::HidePos, within 0.001 units. Game time passes only in the Step
// and RunFor calls, so an expected moment is the sum of the runs before it, and one more run
// shifts each later check in that test. The gem tests add two canvas nodes and follow the gems as
// children of the start node.
bool Parked(const engine::Node* node) { return glm::distance(node->Position(), Common::HidePos) < 1e-3f; }

class EffectManagerTest : public ::testing::Test {
protected:
  // The fatal assertion in SetUp keeps the test body from running on a game that failed to boot.
  void SetUp() override {
    ASSERT_TRUE(game_.Boot());
    game_.Step();
  }
  // EffectsOf gives null for a kind that has no entry. Turning that into an empty list lets a size
  // check fail cleanly. Otherwise the result is the manager's own list, so later plays show
  // through it.
  const std::vector<std::unique_ptr<Effect>>& Effects(EffectPoolType type) {
    const auto* effects = EffectManager::Instance().EffectsOf(type);
    static const std::vector<std::unique_ptr<Effect>> none;
    return effects != nullptr ? *effects : none;
  }
  // An effect without particle systems counts as not playing, so the check cannot pass on an empty
  // list.
  static bool ParticlesPlaying(const Effect& effect) {
    if (effect.particles.empty()) return false;
    for (const auto& system : effect.particles) {
      if (!system->IsPlaying()) return false;
    }
    return true;
  }
  GameHarness game_;
};

TEST_F(EffectManagerTest, OverlappingPlaysUseTwoEffectsAndAFinishedOneIsReused) {
  EffectManager& effects = EffectManager::Instance();
  const engine::Color blue(0.2f, 0.4f, 1.0f, 1.0f);
  effects.PlayEffect(EffectPoolType::BlockEffect, {0, 1, 4}, 1.0f, blue);
  ASSERT_EQ(Effects(EffectPoolType::BlockEffect).size(), 1u);
  // The list owns its effects through unique_ptr, so this reference stays good when the second
  // play grows the vector.
  const Effect& first = *Effects(EffectPoolType::BlockEffect)[0];
  ASSERT_NE(first.effectTrans.Get(), nullptr);
  EXPECT_EQ(first.effectTrans->Position(), glm::vec3(0, 1, 4));
  EXPECT_TRUE(ParticlesPlaying(first));
  for (const auto& system : first.particles) EXPECT_EQ(system->startColor.b, blue.b);

  game_.RunFor(0.5);
  // Only 0.5 s of the first effect's 1 s has passed, so it is busy and this play needs a node of
  // its own.
  effects.PlayEffect(EffectPoolType::BlockEffect, {1, 1, 8}, 1.0f, blue);
  ASSERT_EQ(Effects(EffectPoolType::BlockEffect).size(), 2u);
  EXPECT_NE(Effects(EffectPoolType::BlockEffect)[1]->effectTrans.Get(), first.effectTrans.Get());

  game_.RunFor(0.6);  // the first is done, the second still plays
  // 0.5 + 0.6 = 1.1 s since the first play, which lasts 1 s, but only 0.6 s since the second.
  EXPECT_FALSE(first.IsPlaying());
  EXPECT_TRUE(Parked(first.effectTrans.Get()));
  EXPECT_TRUE(Effects(EffectPoolType::BlockEffect)[1]->IsPlaying());
  // One effect is free again, so this play must revive it at z = 12 and leave the list at two.
  effects.PlayEffect(EffectPoolType::BlockEffect, {0, 1, 12}, 1.0f, blue);
  EXPECT_EQ(Effects(EffectPoolType::BlockEffect).size(), 2u);
  EXPECT_TRUE(first.IsPlaying());
  EXPECT_EQ(first.effectTrans->Position(), glm::vec3(0, 1, 12));
  EXPECT_EQ(GamePoolManager::Instance().PoolSize(EffectPoolType::BlockEffect), 2u);
  // GoogleTest evaluates the streamed message only on failure, so front() is not called on an
  // empty error list.
  EXPECT_TRUE(game_.Log().Errors().empty()) << game_.Log().Errors().front();
}

TEST_F(EffectManagerTest, APlainEffectOfNoDurationPlaysUntilStoppedAndStoppingEndsIt) {
  EffectManager& effects = EffectManager::Instance();
  // The duration of 0 sets no end: after 3 s the effect must still be running.
  effects.PlayEffect(EffectPoolType::StarEffect, {0, 2, 0}, 0.0f);
  const Effect& star = *Effects(EffectPoolType::StarEffect).at(0);
  game_.RunFor(3.0);
  EXPECT_TRUE(star.IsPlaying());
  effects.StopEffect(EffectPoolType::StarEffect);
  EXPECT_FALSE(star.IsPlaying());
  EXPECT_TRUE(Parked(star.effectTrans.Get()));
  // Read with no frame in between, so stopping has to drop the live particles at once and not let
  // them fade.
  for (const auto& system : star.particles) EXPECT_EQ(system->ParticleCount(), 0);
  effects.StopEffect(EffectPoolType::CelebrateEffect);  // never played: nothing happens
  // Still null: stopping an unknown kind must not create an entry for it.
  EXPECT_EQ(effects.EffectsOf(EffectPoolType::CelebrateEffect), nullptr);
}

// Stopped at 0.5 s and replayed at 0.6 s for 1 s: the first play's timer
// (due at 1 s) must not end the replay, which lasts until 1.6 s.
TEST_F(EffectManagerTest, AStoppedEffectReplayedIsNotEndedByTheOldTimer) {
  EffectManager& effects = EffectManager::Instance();
  effects.PlayEffect(EffectPoolType::BlockSmallEffect, {0, 1, 0}, 1.0f);
  game_.RunFor(0.5);
  effects.StopEffect(EffectPoolType::BlockSmallEffect);
  game_.RunFor(0.1);
  effects.PlayEffect(EffectPoolType::BlockSmallEffect, {0, 1, 4}, 1.0f);
  const Effect& effect = *Effects(EffectPoolType::BlockSmallEffect).at(0);
  ASSERT_EQ(Effects(EffectPoolType::BlockSmallEffect).size(), 1u);
  // 0.5 + 0.1 + 0.7 = 1.3 s, which is past the old timer's 1 s and before the replay's end at 1.6
  // s.
  game_.RunFor(0.7);
  EXPECT_TRUE(effect.IsPlaying());
  EXPECT_EQ(effect.effectTrans->Position(), glm::vec3(0, 1, 4));
  // Now 1.7 s, so the replay's own timer has ended it.
  game_.RunFor(0.4);
  EXPECT_FALSE(effect.IsPlaying());
}

TEST_F(EffectManagerTest, DisposeDestroysTheRunsEffectNodesAndTheNextPlayMakesAFreshOne) {
  EffectManager& effects = EffectManager::Instance();
  effects.PlayEffect(EffectPoolType::BlockBigEffect, {0, 1, 0}, 1.0f, engine::Color(1.0f));
  effects.PlayEffect(EffectPoolType::BlockBrokenEffect, {0, 1, 0}, 1.0f, engine::Color(1.0f));
  // A handle reads empty once its node is destroyed, so it can be tested after Dispose, when a raw
  // pointer would dangle.
  engine::Handle<engine::Node> old = Effects(EffectPoolType::BlockBigEffect).at(0)->effectTrans;
  effects.Dispose();
  EXPECT_FALSE(old);
  EXPECT_TRUE(effects.effectDic.empty());
  EXPECT_EQ(GamePoolManager::Instance().PoolSize(EffectPoolType::BlockBrokenEffect), 0u);
  // Longer than the 1 s both effects were given, so a timer left behind would come due here and
  // could show up in the error log checked below.
  game_.RunFor(1.5);  // the disposed effects' timers never fire

  effects.PlayEffect(EffectPoolType::BlockBigEffect, {0, 1, 2}, 1.0f, engine::Color(1.0f));
  ASSERT_EQ(Effects(EffectPoolType::BlockBigEffect).size(), 1u);
  EXPECT_NE(Effects(EffectPoolType::BlockBigEffect)[0]->effectTrans.Get(), nullptr);
  EXPECT_TRUE(game_.Log().Errors().empty()) << game_.Log().Errors().front();
}

TEST_F(EffectManagerTest, TheDelayedFormWaitsInRealTime) {
  EffectManager& effects = EffectManager::Instance();
  // The last two numbers are the duration, 1 s, and the delay, 0.5 s. At 0.4 s there is no entry
  // yet, and at 0.6 s the effect plays.
  effects.PlayEffect(EffectPoolType::TransferEffect, {0, 0, 0}, 1.0f, 0.5f);
  game_.RunFor(0.4);
  EXPECT_EQ(effects.EffectsOf(EffectPoolType::TransferEffect), nullptr);
  game_.RunFor(0.2);
  ASSERT_EQ(Effects(EffectPoolType::TransferEffect).size(), 1u);
  EXPECT_TRUE(Effects(EffectPoolType::TransferEffect)[0]->IsPlaying());
}

// Adds a start node and a target 200 units to the side and 900 higher, then runs one frame before
// a test reads their positions.
class EffectManagerGemFlightTest : public EffectManagerTest {
protected:
  void SetUp() override {
    EffectManagerTest::SetUp();
    start = engine::World::Get().CreateNode("GemStart", Common::FirstLayerObj());
    start->AddComponent<engine::RectTransform>()->anchoredPosition = {0, -300};
    target = engine::World::Get().CreateNode("GoldText", Common::FirstLayerObj());
    target->AddComponent<engine::RectTransform>()->anchoredPosition = {200, 600};
    game_.Step();
  }
  // Gems in flight are children of the start node and leave it on arrival, so the size is the
  // number still flying. The copy is a snapshot that later frames do not change.
  std::vector<engine::Node*> Gems() {
    std::vector<engine::Node*> gems;
    for (engine::Node* node : start->Children()) gems.push_back(node);
    return gems;
  }
  engine::Node* start = nullptr;
  engine::Node* target = nullptr;
};

// Six gems: the callback at 0.7 s, each gem scattered visibly around the
// start (within 50 px sideways and 100 px up or down), all arrived by 1.3 s
// and back in their pool, and a second flight shows the same gems again.
TEST_F(EffectManagerGemFlightTest, SixGemsScatterVisiblyFlyToTheTargetAndAreReused) {
  EffectManager& effects = EffectManager::Instance();
  // A counter rather than a flag, so a callback that ran twice would be seen.
  int done = 0;
  const glm::vec3 s = start->Position();
  const glm::vec3 tar = target->Position();
  effects.PlayDiamondEffect(start, tar, 6, [&] { ++done; }, PoolType::UIDiamond);
  ASSERT_EQ(Gems().size(), 6u);
  game_.RunFor(0.3);  // the first gem has finished its scatter, the second nearly
  float spread = 0.0f;
  engine::Node* first = Gems()[0];
  glm::vec3 d = first->Position() - s;
  EXPECT_LE(std::abs(d.x), 50.0f + 1e-3f);
  EXPECT_LE(std::abs(d.y), 100.0f + 1e-3f);
  // The larger of the two offsets is taken because a scatter may lie almost wholly along one axis.
  spread = std::max(std::abs(d.x), std::abs(d.y));
  EXPECT_GT(spread, 2.0f) << "the scatter is not visible on the screen";
  // 0.3 + 0.38 = 0.68 s, just short of the callback at 0.7 s. The next run reaches 0.73 s.
  game_.RunFor(0.38);
  EXPECT_EQ(done, 0);
  game_.RunFor(0.05);
  EXPECT_EQ(done, 1);
  game_.RunFor(0.65);  // 1.33 s
  EXPECT_TRUE(Gems().empty()) << "every gem has gone back to its pool";
  EXPECT_EQ(GamePoolManager::Instance().PoolSize(PoolType::UIDiamond), 6u);

  // A null callback must be accepted, and done staying at 1 shows that the first flight's callback
  // is not kept.
  effects.PlayDiamondEffect(start, tar, 6, nullptr, PoolType::UIDiamond);
  EXPECT_EQ(GamePoolManager::Instance().PoolSize(PoolType::UIDiamond), 6u);
  // The pool does not switch a returned node on, so the flight itself has to.
  for (engine::Node* gem : Gems()) EXPECT_TRUE(gem->ActiveSelf());
  game_.RunFor(1.4);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(game_.Log().Errors().empty()) << game_.Log().Errors().front();
}

TEST_F(EffectManagerGemFlightTest, MinusOneFliesOneToFourGems) {
  std::set<std::size_t> counts;
  // The count varies between flights. If the four counts were equally likely, 40 equal ones in a
  // row would have a chance of 1 in 4 to the power 39.
  for (int flight = 0; flight < 40; ++flight) {
    EffectManager::Instance().PlayDiamondEffect(start, target->Position(), -1, nullptr, PoolType::UIDiamond);
    counts.insert(Gems().size());
    // Outlasts a flight, so that gems left over from one are not counted in the next.
    game_.RunFor(1.4);
  }
  // The set is ordered, so its first and last elements bound all the counts seen.
  EXPECT_GE(*counts.begin(), 1u);
  EXPECT_LE(*counts.rbegin(), 4u);
  EXPECT_GT(counts.size(), 1u);
}

}  // namespace
