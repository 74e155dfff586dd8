// Pools of block and effect objects on the fixture templates.
#include <gtest/gtest.h>

#include "core/Common.h"
#include "engine/scene/World.h"
#include "presentation/pool/GamePoolManager.h"
#include "support/RunFixture.h"

namespace {

using testing_support::GameHarness;
using testing_support::RunFixtureRoot;

// Checks which node a pool hands out, and when it builds another. Every fixture test boots the run
// world, then asks the GamePoolManager singleton for nodes. A pool tells a free node by its
// position, so the tests move, switch off or destroy nodes and see what the next request returns,
// with PoolSize showing whether one was added. The last test uses no fixture and loads JSON text
// straight into the config asset that links kinds to prefab paths.
class GamePoolManagerTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(testing_support::BootForRun(harness, root)); }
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
  // Nothing has moved the node since the first request, so it still counts as free. A caller must
  // move a node away before asking for another.
  EXPECT_EQ(pools.GetObjByPoolType(PoolType::Block), first);

  // Free means within 2 units of the hide position.
  first->SetPosition(Common::HidePos + glm::vec3(2.0f, 0.0f, 0.0f));
  // The limit is inclusive: exactly 2.0 units away is still free, 2.01 is not.
  EXPECT_EQ(pools.GetObjByPoolType(PoolType::Block), first);
  first->SetPosition(Common::HidePos + glm::vec3(2.01f, 0.0f, 0.0f));
  engine::Node* second = pools.GetObjByPoolType(PoolType::Block);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(pools.PoolSize(PoolType::Block), 2u);
}

TEST_F(GamePoolManagerTest, ASwitchedOffNodeComesBackSwitchedOff) {
  GamePoolManager& pools = GamePoolManager::Instance();
  engine::Node* gem = pools.GetObjByPoolType(PoolType::UIDiamond);
  ASSERT_NE(gem, nullptr);
  gem->SetActive(false);
  // Switching off does not move the node, so it stays free. The pool leaves it inactive, and the
  // caller has to switch it on.
  EXPECT_EQ(pools.GetObjByPoolType(PoolType::UIDiamond), gem);
  EXPECT_FALSE(gem->ActiveSelf());
}

TEST_F(GamePoolManagerTest, DestroyingAPoolStartsItAfresh) {
  GamePoolManager& pools = GamePoolManager::Instance();
  pools.DestroyPool(PoolType::LongBlock);  // never requested: nothing happens
  engine::Node* block = pools.GetObjByPoolType(PoolType::Block);
  // The raw pointer dangles after DestroyPool; the handle can still be asked whether the node is
  // alive.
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
  engine::World::Get().Destroy(effect);
  pools.ClearDestroyObj(EffectPoolType::BlockEffect);
  EXPECT_EQ(pools.PoolSize(EffectPoolType::BlockEffect), 0u);
}

TEST_F(GamePoolManagerTest, AKindWithoutARowIsLoggedAndGivesNothing) {
  // Drops whatever booting logged, so the count below is exactly one error per getter.
  harness.Log().Clear();
  EXPECT_EQ(GamePoolManager::Instance().GetObjByPoolType(PoolType::Arrow), nullptr);
  EXPECT_EQ(GamePoolManager::Instance().GetEffectObjByType(EffectPoolType::CelebrateEffect), nullptr);
  EXPECT_EQ(harness.Log().Count(engine::LogLevel::Error, GamePoolManager::kConfigNull), 2);
}

TEST(PoolConfigScriptableObject, ReadsKindsByNameOrNumberAndSkipsBrokenRows) {
  engine::CaptureSink log;
  PoolConfigScriptableObject asset;
  asset.Load(R"({"configArr":[{"poolType":"Block","prefabPath":"A"},{"poolType":"Block","prefabPath":"B"},
                {"poolType":"Nope","prefabPath":"C"},{"poolType":7,"prefabPath":"H"}],
                "effectArr":[{"effectType":"StarEffect","prefabPath":"S"}]})",
             "test");
  ASSERT_NE(asset.GetConfigByType(PoolType::Block), nullptr);
  EXPECT_EQ(asset.GetConfigByType(PoolType::Block)->prefabPath, "A");  // the first row wins
  EXPECT_EQ(asset.GetConfigByType(PoolType::Hinder)->prefabPath, "H");
  EXPECT_EQ(asset.GetConfigByType(EffectPoolType::StarEffect)->prefabPath, "S");
  EXPECT_EQ(asset.GetConfigByType(PoolType::LongBlock), nullptr);
  // Of four rows only "Nope" is dropped. The second Block row stays in the array although the
  // lookup returns the first.
  EXPECT_EQ(asset.configArr.size(), 3u);
  asset.Load("not json", "broken");
  // A failed parse empties the array instead of keeping the three rows of the previous load.
  EXPECT_TRUE(asset.configArr.empty());
  int invalid = 0;
  for (const std::string& line : log.Errors()) invalid += line.starts_with(PoolConfigScriptableObject::kAssetInvalid) ? 1 : 0;
  EXPECT_EQ(invalid, 2);  // the unknown kind and the text that is not JSON
}

}  // namespace
