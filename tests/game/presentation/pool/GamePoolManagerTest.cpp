// Pools of block and effect objects on the fixture templates.
#include <gtest/gtest.h>

#include "core/Common.h"
#include "engine/scene/World.h"
#include "presentation/pool/GamePoolManager.h"
#include "support/RunFixture.h"

namespace {

using testing_support::GameHarness;
using testing_support::RunFixtureRoot;

// Requests nodes from GamePoolManager and checks which one comes back. A node is free when its
// world position lies within 2 units of Common::HidePos. A request gives the earliest created free
// node, or makes a new one when none is free. The tests therefore take a node by moving it away
// and give it back by moving it to the hide position, with no release call. PoolSize counts free
// and taken nodes alike. The last test needs no game and loads the table of kinds straight from
// text.
class GamePoolManagerTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(testing_support::BootForRun(harness, root)); }
  // Declared before root, so it is built first and destroyed last, and root never outlives the
  // harness.
  GameHarness harness;
  RunFixtureRoot root;
};

TEST_F(GamePoolManagerTest, AParkedNodeIsHandedOutAgainAndAMovedOneIsNot) {
  GamePoolManager& pools = GamePoolManager::Instance();
  engine::Node* first = pools.GetObjByPoolType(PoolType::Block);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Parent(), Common::BlockTrans());
  EXPECT_EQ(first->LocalPosition(), Common::HidePos);
  EXPECT_EQ(first->LocalScale(), glm::vec3(1.0f));
  // The node was not moved after the first request, so it still counts as free. A caller has to
  // move a node before asking for the next.
  EXPECT_EQ(pools.GetObjByPoolType(PoolType::Block), first);

  // Free means within 2 units of the hide position.
  first->SetPosition(Common::HidePos + glm::vec3(2.0f, 0.0f, 0.0f));
  // The limit is inclusive: exactly 2 units away is still free, while 2.01 units is taken and
  // forces a second node.
  EXPECT_EQ(pools.GetObjByPoolType(PoolType::Block), first);
  first->SetPosition(Common::HidePos + glm::vec3(2.01f, 0.0f, 0.0f));
  engine::Node* second = pools.GetObjByPoolType(PoolType::Block);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(pools.PoolSize(PoolType::Block), 2u);
}

// Three nodes of one kind, each moved off the hide position as a user takes it.
template <class Request>
std::vector<engine::Node*> TakeThree(Request request) {
  std::vector<engine::Node*> nodes;
  for (int i = 0; i < 3; ++i) {
    engine::Node* node = request();
    // The empty result makes the caller's size check fail before it indexes the list.
    if (node == nullptr) return {};
    // Must come before the next request, which would otherwise hand out this same node.
    node->SetPosition({static_cast<float>(i), 0.0f, 10.0f});
    nodes.push_back(node);
  }
  return nodes;
}

TEST_F(GamePoolManagerTest, TheFirstParkedNodeInCreationOrderIsHandedOutHoweverItGotThere) {
  GamePoolManager& pools = GamePoolManager::Instance();
  std::vector<engine::Node*> blocks = TakeThree([&] { return pools.GetObjByPoolType(PoolType::Block); });
  ASSERT_EQ(blocks.size(), 3u);
  ASSERT_EQ(pools.PoolSize(PoolType::Block), 3u) << "no node was free while the three were taken";

  // Parked in the reverse of creation order. The request still gives blocks[1], so it is creation
  // order that decides, not who was parked first.
  blocks[2]->SetPosition(Common::HidePos);
  // 1.5 units off the hide position is within the limit, so the node need not be exactly on it.
  blocks[1]->SetPosition(Common::HidePos + glm::vec3(0.0f, 1.5f, 0.0f));
  EXPECT_EQ(pools.GetObjByPoolType(PoolType::Block), blocks[1]);
  EXPECT_EQ(pools.GetObjByPoolType(PoolType::Block), blocks[1]) << "not moved: handed out again";
  blocks[1]->SetPosition({0.0f, 0.0f, 20.0f});
  EXPECT_EQ(pools.GetObjByPoolType(PoolType::Block), blocks[2]);

  // Parked, moved away and parked again between two requests.
  blocks[0]->SetPosition(Common::HidePos);
  blocks[0]->SetPosition({0.0f, 0.0f, 30.0f});
  blocks[0]->SetPosition(Common::HidePos);
  // blocks[2] was handed out but never moved, so it is free as well. blocks[0] wins because it was
  // created earlier.
  EXPECT_EQ(pools.GetObjByPoolType(PoolType::Block), blocks[0]);
  // Taken out again and back, with its position read on the way.
  blocks[0]->SetPosition({0.0f, 0.0f, 40.0f});
  // With blocks[0] and blocks[1] on the track, blocks[2] is the only free node.
  EXPECT_EQ(pools.GetObjByPoolType(PoolType::Block), blocks[2]);
  EXPECT_EQ(blocks[0]->Position().z, 40.0f);
  blocks[0]->SetPosition(Common::HidePos);
  EXPECT_EQ(pools.GetObjByPoolType(PoolType::Block), blocks[0]);
  // Every request after the first three was met from the pool, so no fourth node was made.
  EXPECT_EQ(pools.PoolSize(PoolType::Block), 3u);
}

TEST_F(GamePoolManagerTest, ANodeIsFreeByItsWorldPositionWhereverItsParentPutsIt) {
  GamePoolManager& pools = GamePoolManager::Instance();
  engine::Node* block = pools.GetObjByPoolType(PoolType::Block);
  engine::Node* hinder = pools.GetObjByPoolType(PoolType::Hinder);
  ASSERT_NE(block, nullptr);
  ASSERT_NE(hinder, nullptr);
  block->SetPosition({1.0f, 0.0f, 12.0f});
  // The local position is zeroed next, so the obstacle stands exactly on the block at (1, 0, 12).
  hinder->SetParent(block, false);
  hinder->SetLocalPosition(glm::vec3(0.0f));
  engine::Node* second = pools.GetObjByPoolType(PoolType::Hinder);
  EXPECT_NE(second, hinder) << "the obstacle rides on a block on the track";
  ASSERT_NE(second, nullptr);
  // Taken out of range, so that only the first obstacle can be free in the checks that follow.
  second->SetPosition({-1.0f, 0.0f, 12.0f});

  block->SetPosition(Common::HidePos);  // hiding the block parks its obstacle
  // The obstacle itself was not moved. Its world position follows its parent to the hide position,
  // and that alone frees it.
  EXPECT_EQ(pools.GetObjByPoolType(PoolType::Hinder), hinder);
  Common::BlockTrans()->SetPosition({0.0f, 0.0f, 3.0f});  // and moving the anchor takes it off again
  // The 3 unit shift of the anchor carries the block and its obstacle beyond the 2 unit limit, so
  // no obstacle is free and a third is made.
  engine::Node* third = pools.GetObjByPoolType(PoolType::Hinder);
  EXPECT_NE(third, hinder);
  EXPECT_NE(third, second);
  EXPECT_EQ(pools.PoolSize(PoolType::Hinder), 3u);
}

TEST_F(GamePoolManagerTest, NodesDestroyedElsewhereAreNeverHandedOutAndForgottenInOrder) {
  GamePoolManager& pools = GamePoolManager::Instance();
  std::vector<engine::Node*> effects =
      TakeThree([&] { return pools.GetEffectObjByType(EffectPoolType::BlockEffect); });
  ASSERT_EQ(effects.size(), 3u);
  // Parked first, so that its destruction is the only reason it may not be handed out.
  effects[0]->SetPosition(Common::HidePos);
  engine::World::Get().Destroy(effects[0]);
  engine::Node* fresh = pools.GetEffectObjByType(EffectPoolType::BlockEffect);
  ASSERT_NE(fresh, nullptr);
  // Three nodes are the two survivors and the fresh one: the destroyed node is no longer counted.
  EXPECT_EQ(pools.PoolSize(EffectPoolType::BlockEffect), 3u) << "a parked node destroyed elsewhere is not free";
  fresh->SetPosition({5.0f, 0.0f, 0.0f});

  pools.ClearDestroyObj(EffectPoolType::BlockEffect);
  EXPECT_EQ(pools.PoolSize(EffectPoolType::BlockEffect), 3u);
  // Parked last to first again. Getting effects[1] first shows that dropping the destroyed entry
  // kept the others in creation order.
  effects[2]->SetPosition(Common::HidePos);
  effects[1]->SetPosition(Common::HidePos);
  EXPECT_EQ(pools.GetEffectObjByType(EffectPoolType::BlockEffect), effects[1]);
  effects[1]->SetPosition({0.0f, 1.0f, 0.0f});
  EXPECT_EQ(pools.GetEffectObjByType(EffectPoolType::BlockEffect), effects[2]);
}

TEST_F(GamePoolManagerTest, ASwitchedOffNodeComesBackSwitchedOff) {
  GamePoolManager& pools = GamePoolManager::Instance();
  engine::Node* gem = pools.GetObjByPoolType(PoolType::UIDiamond);
  ASSERT_NE(gem, nullptr);
  // The gem was not moved, so it is still free. The pool neither looks at the active state nor
  // resets it, and whoever takes a node must switch it on.
  gem->SetActive(false);
  EXPECT_EQ(pools.GetObjByPoolType(PoolType::UIDiamond), gem);
  EXPECT_FALSE(gem->ActiveSelf());
}

TEST_F(GamePoolManagerTest, DestroyingAPoolStartsItAfresh) {
  GamePoolManager& pools = GamePoolManager::Instance();
  pools.DestroyPool(PoolType::LongBlock);  // never requested: nothing happens
  engine::Node* block = pools.GetObjByPoolType(PoolType::Block);
  // The raw pointer dangles once the pool is destroyed, so only the handle is read afterwards.
  engine::Handle<engine::Node> old = block;
  pools.DestroyPool(PoolType::Block);
  EXPECT_FALSE(old);  // destroyed at once
  EXPECT_EQ(pools.PoolSize(PoolType::Block), 0u);
  engine::Node* fresh = pools.GetObjByPoolType(PoolType::Block);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(pools.PoolSize(PoolType::Block), 1u);

  engine::Node* effect = pools.GetEffectObjByType(EffectPoolType::BlockEffect);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->Parent(), Common::EffectTrans());
  // Destroyed through the world and not through the pool. Once ClearDestroyObj has run, the pool
  // must count nothing.
  engine::World::Get().Destroy(effect);
  pools.ClearDestroyObj(EffectPoolType::BlockEffect);
  EXPECT_EQ(pools.PoolSize(EffectPoolType::BlockEffect), 0u);
}

TEST_F(GamePoolManagerTest, AKindWithoutARowIsLoggedAndGivesNothing) {
  // Drops what was logged during boot, so that the count of 2 below stands for the two requests
  // alone.
  harness.Log().Clear();
  EXPECT_EQ(GamePoolManager::Instance().GetObjByPoolType(PoolType::Arrow), nullptr);
  EXPECT_EQ(GamePoolManager::Instance().GetEffectObjByType(EffectPoolType::CelebrateEffect), nullptr);
  EXPECT_EQ(harness.Log().Count(engine::LogLevel::Error, GamePoolManager::kConfigNull), 2);
}

TEST(GamePoolManagerPoolConfig, ReadsKindsByNameOrNumberAndSkipsBrokenRows) {
  // Created before the first load, so that it captures the errors of both loads.
  engine::CaptureSink log;
  PoolConfigScriptableObject asset;
  asset.Load(R"({"configArr":[{"poolType":"Block","prefabPath":"A"},{"poolType":"Block","prefabPath":"B"},
                {"poolType":"Nope","prefabPath":"C"},{"poolType":7,"prefabPath":"H"}],
                "effectArr":[{"effectType":"StarEffect","prefabPath":"S"}]})",
             "test");
  ASSERT_NE(asset.GetConfigByType(PoolType::Block), nullptr);
  EXPECT_EQ(asset.GetConfigByType(PoolType::Block)->prefabPath, "A");  // the first row wins
  // The row was written with the number 7 in place of a name, and it is found as Hinder.
  EXPECT_EQ(asset.GetConfigByType(PoolType::Hinder)->prefabPath, "H");
  EXPECT_EQ(asset.GetConfigByType(EffectPoolType::StarEffect)->prefabPath, "S");
  EXPECT_EQ(asset.GetConfigByType(PoolType::LongBlock), nullptr);
  // Four rows less the unknown kind. The second Block row stays in the array although the look-up
  // never reaches it.
  EXPECT_EQ(asset.configArr.size(), 3u);
  asset.Load("not json", "broken");
  // A failed load leaves no rows, not even those of the load before it.
  EXPECT_TRUE(asset.configArr.empty());
  int invalid = 0;
  // Only the start of the line is compared, so the details after the fixed text may differ.
  for (const std::string& line : log.Errors()) invalid += line.starts_with(PoolConfigScriptableObject::kAssetInvalid) ? 1 : 0;
  EXPECT_EQ(invalid, 2);  // the unknown kind and the text that is not JSON
}

}  // namespace
