// The run's authored content holds what the run code looks up: the pooled
// templates of the pool configuration, the blocks' colliders and planes, a
// ball per skin row, the marks, and a backdrop per scene row.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include <nlohmann/json.hpp>

#include "data/config/ConfigData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "support/GameHarness.h"

namespace {

using testing_support::GameHarness;

class RunContentTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(game_.Boot());
    // The tests read table rows directly, so they may start only once all tables are in. If that
    // does not happen within the limit, the test stops here.
    ASSERT_TRUE(game_.RunUntil([] { return ConfigData::Instance().AllTablesLoaded(); }, 5.0));
  }
  engine::Node* Load(const std::string& path) {
    engine::Node* node = engine::Resources::Get().Instantiate(path);
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded and null is still returned. Callers have to check before using the node.
    EXPECT_NE(node, nullptr) << path;
    return node;
  }
  GameHarness game_;
};

TEST_F(RunContentTest, EveryPoolRowNamesATemplateThatLoadsAndEveryKindTheRunUsesHasOne) {
  std::optional<std::string> text = engine::Resources::Get().Text("Configs/PoolConfig");
  ASSERT_TRUE(text.has_value());
  nlohmann::json config = nlohmann::json::parse(*text);
  std::set<std::string> kinds;
  for (const char* family : {"configArr", "effectArr"}) {
    // A missing key or a wrong value type throws here, which ends the test as a failure.
    for (const nlohmann::json& row : config.at(family)) {
      // One side is made a std::string because comparing two char pointers would compare
      // addresses. The kind must be written as a name in this file; a number would throw.
      kinds.insert(row.at(family == std::string("configArr") ? "poolType" : "effectType").get<std::string>());
      engine::Node* node = Load(row.at("prefabPath").get<std::string>());
      // A null node has already been reported by Load, so it is only skipped here and the
      // remaining rows are still checked.
      if (node != nullptr && family == std::string("effectArr")) {
        EXPECT_FALSE(node->GetComponentsInChildren<engine::ParticleSystem>(true).empty()) << row.dump();
        for (engine::ParticleSystem* system : node->GetComponentsInChildren<engine::ParticleSystem>(true)) {
          EXPECT_FALSE(system->playOnAwake) << row.dump() << ": an idle pooled effect must not play";
        }
      }
    }
  }
  for (const char* kind : {"Block", "LongBlock", "Hinder", "UIDiamond", "BlockEffect", "BlockSmallEffect", "BlockBigEffect",
                           "BlockBrokenEffect", "LongBlockEffect", "StarEffect"}) {
    // Compares against the names collected above, so a kind whose row was removed is reported by
    // name.
    EXPECT_TRUE(kinds.contains(kind)) << kind;
  }
  // The message after the assertion is evaluated only on failure, so front() is not called on an
  // empty list.
  EXPECT_TRUE(game_.Log().Errors().empty()) << game_.Log().Errors().front();
}

// A block as the track places it (scaled 1.5 sideways and forward): the ball
// at rest height above it is grounded, beside it or above an obstacle it is not.
TEST_F(RunContentTest, BlocksCarryTheirPlanesAndAColliderTheLandingTestFinds) {
  const unsigned blocks = engine::LayerMask(engine::layers::kBlock);
  for (const char* path : {"Prefabs/Block/D_Block_001", "Prefabs/Block/D_LongBlock_001"}) {
    // Both blocks are loaded at the same place. Without clearing, the collider of the first could
    // answer the probes meant for the second.
    engine::World::Get().Clear();
    engine::Node* block = Load(path);
    ASSERT_NE(block, nullptr);
    // The collider is probed at the size used in play: an edge at 0.75 after scaling by 1.5 means
    // 0.5 as authored.
    block->SetLocalScale({1.5f, 1.0f, 1.5f});
    EXPECT_EQ(block->Layer(), engine::layers::kBlock) << path;
    ASSERT_NE(block->GetComponent<engine::BoxCollider>(), nullptr) << path;
    engine::Node* flash = block->Find("D_BlockPlane_001");
    ASSERT_NE(flash, nullptr) << path;
    ASSERT_NE(flash->GetComponent<engine::Renderer>(), nullptr) << path;
    ASSERT_NE(block->Find("D_BlockPlane_002"), nullptr) << path;
    auto* body = block->GetComponentInChildren<engine::MeshRenderer>(true);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->SharedMaterial()->HasColor("_EmisColor")) << path;
    EXPECT_TRUE(flash->GetComponent<engine::Renderer>()->SharedMaterial()->HasColor("_Color")) << path;

    auto grounded = [&](float x) {
      // The capsule runs from y 1.2 down to -0.8 with radius 0.2. At x 0.9 its side reaches in to
      // 0.7, inside the edge at 0.75, and hits; at x 1.0 it reaches only 0.8 and misses.
      glm::vec3 p{x, 1.2f, 0.0f};
      return engine::Physics::Get().CheckCapsule(p, p + glm::vec3(0, -2, 0), 0.2f, blocks);
    };
    EXPECT_TRUE(grounded(0.0f)) << path;
    EXPECT_TRUE(grounded(0.9f)) << path << ": the block's edge is 0.75 out, the probe 0.2 wide";
    EXPECT_FALSE(grounded(1.0f)) << path;
  }
  engine::Node* hinder = Load("Prefabs/Block/D_Hinder_001");
  ASSERT_NE(hinder, nullptr);
  // The obstacle sits on its own layer, which keeps it out of the block mask used by the landing
  // probe above.
  EXPECT_EQ(hinder->Layer(), engine::layers::kObstacle);
  EXPECT_NE(hinder->GetComponent<engine::BoxCollider>(), nullptr);
  EXPECT_NE(hinder->GetComponentInChildren<engine::MeshRenderer>(), nullptr);
}

TEST_F(RunContentTest, EverySkinRowHasItsOwnBallWithATrailAndAShadow) {
  // A lower bound on the rows, since an empty table would let the loop and the final comparison
  // pass without checking a thing.
  ASSERT_GE(ConfigData::Instance().PlayerDataArr.size(), 8u);
  std::set<std::tuple<std::string, float, float, float>> looks;
  for (const PlayerConfigure& row : ConfigData::Instance().PlayerDataArr) {
    engine::Node* ball = Load(row.prefabPath);
    ASSERT_NE(ball, nullptr);
    EXPECT_NE(ball->GetComponentInChildren<engine::TrailRenderer>(true), nullptr) << row.prefabPath;
    EXPECT_NE(ball->Find("D_PlayerShadow_001"), nullptr) << row.prefabPath;
    engine::Node* body = ball->Find("Body");
    ASSERT_NE(body, nullptr) << row.prefabPath;
    auto* renderer = body->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    engine::Color c = renderer->SharedMaterial()->GetColor("_Color");
    // A look is the mesh name plus red, green and blue; alpha is ignored. A renderer without a
    // mesh counts with an empty name.
    looks.insert({renderer->mesh ? renderer->mesh->name : std::string(), c.r, c.g, c.b});
  }
  // The set drops duplicates: if two of eight balls had the same mesh and colour, it would hold 7
  // looks for 8 rows.
  EXPECT_EQ(looks.size(), ConfigData::Instance().PlayerDataArr.size()) << "two skins share a look";
}

TEST_F(RunContentTest, TheMarksAndEveryScenesVariantsAreThere) {
  for (const char* path : {"Prefabs/Stars/D_Number_20", "Prefabs/Stars/D_Number_40", "Prefabs/Stars/D_Number_60",
                           "Prefabs/Stars/D_Number_80", "Prefabs/Stars/D_Star_001", "Prefabs/UI/D_UIDiamond_001"}) {
    // Load records the failure itself, so its result needs no further check.
    Load(path);
  }
  ASSERT_GE(ConfigData::Instance().SceneArr.size(), 3u);
  for (const SceneConfig& row : ConfigData::Instance().SceneArr) {
    engine::Node* scene = Load(row.prefabPath);
    ASSERT_NE(scene, nullptr);
    // Fatal, because the optional is dereferenced on the next line.
    ASSERT_TRUE(row.colorArr.has_value());
    EXPECT_GE(row.colorArr->size(), 3u);
    for (const char* group : {"Env", "Move", "Effect"}) {
      engine::Node* node = scene->Find(group);
      ASSERT_NE(node, nullptr) << row.prefabPath << " " << group;
      // At least three, not exactly three: Env also holds the two particle groups looked up
      // further down.
      ASSERT_GE(node->ChildCount(), 3u) << row.prefabPath << " " << group;
      // Variants are taken by child index, so in each group the three variants have to come before
      // any other child.
      for (std::size_t i = 0; i < 3; ++i) {
        engine::Node* variant = node->Children()[i];
        if (group == std::string("Env")) {
          EXPECT_NE(variant->Find("BG_001"), nullptr) << row.prefabPath << " " << i;
        }
        if (group == std::string("Move")) {
          EXPECT_LE(variant->ChildCount(), 3u) << row.prefabPath << " " << i;
        }
      }
    }
    // A path with a slash descends from the scene root through Env to the named child.
    for (const char* group : {"Env/D_EF_RoadLight_001", "Env/D_EF_SwitchColor_001"}) {
      engine::Node* node = scene->Find(group);
      ASSERT_NE(node, nullptr) << row.prefabPath << " " << group;
      EXPECT_FALSE(node->GetComponentsInChildren<engine::ParticleSystem>(true).empty()) << row.prefabPath << " " << group;
    }
  }
  EXPECT_TRUE(game_.Log().Errors().empty()) << game_.Log().Errors().front();
}

}  // namespace
