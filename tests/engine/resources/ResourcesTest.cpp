#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/World.h"
#include "support/GameHarness.h"

namespace {

using engine::Node;
using engine::Resources;
using engine::World;

class ResourcesTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine::RegisterEngineComponents();
    Resources::Get().SetRoot(dir.Path());
  }
  void TearDown() override { World::Get().Clear(); }
  void Write(const std::string& relative, const std::string& text) {
    std::filesystem::path file = dir.Path() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  testing_support::TempDir dir;
  engine::CaptureSink log;
};

TEST_F(ResourcesTest, PrefabBuildsItsTreeWithPlacementLayerAndComponents) {
  Write("Prefabs/Stars/D_Star_001.prefab", R"({
    "name": "D_Star_001", "layer": "Block", "position": [1, 2, 3], "scale": 1.5,
    "children": [{"name": "Icon", "active": false,
                  "components": [{"type": "RectTransform", "sizeDelta": [40, 20]}]}]
  })");
  Node* star = Resources::Get().Instantiate("Prefabs/Stars/D_Star_001");
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->Name(), "D_Star_001(Clone)");
  EXPECT_EQ(star->Layer(), 7);
  EXPECT_EQ(star->LocalPosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(star->LocalScale(), glm::vec3(1.5f));
  Node* icon = star->Find("Icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->ActiveSelf());
  auto* rect = icon->GetComponent<engine::RectTransform>();
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->sizeDelta, glm::vec2(40, 20));
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(ResourcesTest, MissingOrBrokenResourcesAreEmptyResults) {
  Write("Prefabs/Broken.prefab", "{ not json");
  EXPECT_EQ(Resources::Get().Prefab("Prefabs/Nothing"), nullptr);
  EXPECT_EQ(Resources::Get().Instantiate("Prefabs/Broken"), nullptr);
  EXPECT_TRUE(log.HasError("the prefab is not valid json: Prefabs/Broken"));
  EXPECT_FALSE(Resources::Get().Text("Configs/None").has_value());
  EXPECT_FALSE(Resources::Get().Text("../outside").has_value());
}

TEST_F(ResourcesTest, UnknownComponentTypeIsLoggedAndTheRestIsBuilt) {
  Write("Prefabs/Odd.prefab", R"({"name": "Odd", "components": [{"type": "NoSuchThing"}], "children": [{"name": "Kid"}]})");
  Node* odd = Resources::Get().Instantiate("Prefabs/Odd");
  ASSERT_NE(odd, nullptr);
  EXPECT_NE(odd->Find("Kid"), nullptr);
  EXPECT_TRUE(log.HasError("the component type is not registered: NoSuchThing"));
}

TEST_F(ResourcesTest, NestedPrefabTakesTheInstanceNameAndPlacement) {
  Write("Prefabs/Gem.prefab", R"({"name": "Gem", "position": [0, 1, 0], "children": [{"name": "Shine"}]})");
  Write("Prefabs/Row.prefab", R"({"name": "Row", "children": [{"prefab": "Prefabs/Gem", "name": "Left", "position": [-1, 0, 0]}]})");
  Node* row = Resources::Get().Instantiate("Prefabs/Row");
  ASSERT_NE(row, nullptr);
  Node* left = row->Find("Left");
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->LocalPosition(), glm::vec3(-1, 0, 0));
  EXPECT_NE(left->Find("Shine"), nullptr);
}

TEST_F(ResourcesTest, SelfReferencingPrefabStopsInsteadOfRecursingForever) {
  Write("Prefabs/Loop.prefab", R"({"name": "Loop", "children": [{"prefab": "Prefabs/Loop"}]})");
  Node* loop = Resources::Get().Instantiate("Prefabs/Loop");
  EXPECT_NE(loop, nullptr);
  EXPECT_FALSE(log.Errors().empty());
}

TEST_F(ResourcesTest, TextAssetsAndPrefabListing) {
  Write("Configs/SongConfig.txt", "id,time\n");
  Write("Prefabs/Scenes/B.prefab", R"({"name": "B"})");
  Write("Prefabs/Scenes/A.prefab", R"({"name": "A"})");
  EXPECT_EQ(Resources::Get().Text("Configs/SongConfig"), std::optional<std::string>("id,time\n"));
  EXPECT_EQ(Resources::Get().PrefabsIn("Prefabs/Scenes"), (std::vector<std::string>{"Prefabs/Scenes/A", "Prefabs/Scenes/B"}));
}

}  // namespace
