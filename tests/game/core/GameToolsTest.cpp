/*
 * Exercises the GameTools helpers: trimming names, random orders, layers and clean-up in a node
 * tree, panel tweens and timers, and loading prefabs from bundles and from the resource folder.
 * The tests work on process-wide state such as the world, the tween manager, the random generator
 * and the resource root, so they set or seed what they depend on, and the tween and load tests
 * clear the world when done. Tween time moves only when a test steps it, which makes the timings
 * repeatable. The load tests first write their own prefabs into a temporary folder.
 */
#include "core/GameTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"

namespace {

TEST(GameToolsRemoveName, StripsTheSevenCharactersFromTheLastParenthesis) {
  struct Case {
    const char* name;
    const char* expected;
  };
  // Seven is the length of "(Clone)". In "Ball(1)(Clone)" the last parenthesis is at index 7, so
  // "(1)" stays; in "A(Clone)B" the cut starts at index 1 and the B behind it is kept.
  const Case cases[] = {
      {"D_Star_001(Clone)", "D_Star_001"},
      {"Ball(1)(Clone)", "Ball(1)"},
      {"A(Clone)B", "AB"},
      {"(Clone)", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GameTools::RemoveName(c.name), c.expected) << c.name;
}

TEST(GameToolsRemoveName, RefusesANameWithoutASuffix) {
  // "Plain" has no parenthesis; the other two have one but only 4 and 6 characters from it on,
  // fewer than the seven to cut.
  for (const char* name : {"Plain", "Short(abc", "(abcde"}) {
    EXPECT_THROW(GameTools::RemoveName(name), std::invalid_argument) << name;
  }
}

TEST(GameToolsGetRandomArr, ReturnsAPermutationOfTheRange) {
  engine::Random::Seed(7);
  // The first argument is the lowest value and the second the count, so (5, 1) gives just 5, and a
  // count of 0 gives an empty list.
  EXPECT_EQ(GameTools::GetRandomArr(5, 1), std::vector<int>{5});
  EXPECT_TRUE(GameTools::GetRandomArr(3, 0).empty());
  std::vector<int> values = GameTools::GetRandomArr(0, 4);
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_THROW(GameTools::GetRandomArr(0, -1), std::invalid_argument);
}

TEST(GameToolsGetRandomArr, EveryOrderOfThreeTurnsUp) {
  engine::Random::Seed(11);
  std::set<std::vector<int>> seen;
  // Three values have 3! = 6 orders, so 600 fair draws give about 100 of each. The fixed seed
  // keeps the outcome the same from run to run.
  for (int i = 0; i < 600; ++i) seen.insert(GameTools::GetRandomArr(0, 3));
  EXPECT_EQ(seen.size(), 6u);
}

TEST(GameToolsLayers, SetChildLayerCoversTheWholeSubtree) {
  engine::World& world = engine::World::Get();
  engine::Node* root = world.CreateNode("Ball");
  engine::Node* child = world.CreateNode("Trail", root);
  engine::Node* grandChild = world.CreateNode("Spark", child);
  GameTools::SetChildLayer(root, 8);
  EXPECT_EQ(root->Layer(), 8);
  EXPECT_EQ(child->Layer(), 8);
  EXPECT_EQ(grandChild->Layer(), 8);
}

TEST(GameToolsLayers, ClearAllChildDestroysEveryChildAfterADelay) {
  engine::World& world = engine::World::Get();
  engine::Node* parent = world.CreateNode("List");
  // Handles turn false once their node is destroyed, where a raw pointer would be left dangling
  // and could not be tested.
  engine::Handle<engine::Node> a = world.CreateNode("a", parent);
  engine::Handle<engine::Node> b = world.CreateNode("b", parent);
  GameTools::ClearAllChild(parent);
  // ClearAllChild only schedules the destruction: both children must survive this call and be gone
  // after the 0.31 one.
  world.RunDelayedDestroys(0.29);
  EXPECT_TRUE(a && b);
  world.RunDelayedDestroys(0.31);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(parent->ChildCount(), 0u);
}

}  // namespace

namespace {

struct GameToolsPanelTweens : ::testing::Test {
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) engine::TweenManager::Get().Step(1.0f / 60.0f, 1.0f / 60.0f);
  }
  // Runs even when an assertion ends a test early, so no panel is left for the next test.
  void TearDown() override { engine::World::Get().Clear(); }
};

TEST_F(GameToolsPanelTweens, OpenSnapsToZeroThenGrowsToOneAndCallsBack) {
  engine::Node* panel = engine::World::Get().CreateNode("Panel");
  int done = 0;
  GameTools::PlayOpenTweener(panel, CallBack([&] { ++done; }), engine::Ease::InOutQuart);
  // No frame has run yet, so the snap to zero happens inside the call itself and the panel is not
  // shown at full size first.
  EXPECT_EQ(panel->LocalScale(), glm::vec3(0.0f));
  Step(9);  // 0.15 s: half way through 0.3 s
  EXPECT_GT(panel->LocalScale().x, 0.0f);
  EXPECT_LT(panel->LocalScale().x, 1.0f);
  EXPECT_EQ(done, 0);
  // 9 + 12 frames make 0.35 s, a little past the 0.3 s tween, so rounding in the summed steps
  // cannot leave it unfinished. The extra frames also show that the callback is not repeated.
  Step(12);
  EXPECT_EQ(panel->LocalScale(), glm::vec3(1.0f));
  EXPECT_EQ(done, 1);
}

TEST_F(GameToolsPanelTweens, CloseSnapsToOneThenShrinksToZeroInTwoTenths) {
  engine::Node* panel = engine::World::Get().CreateNode("Panel");
  // Starts from a scale that is neither end of the tween, so the 1 expected below can only come
  // from the snap.
  panel->SetLocalScale(glm::vec3(0.4f));
  bool done = false;
  GameTools::PlayCloseTweener(panel, CallBack([&] { done = true; }));
  EXPECT_EQ(panel->LocalScale(), glm::vec3(1.0f));
  // 12 frames are 0.2 s; the thirteenth is the margin for rounding.
  Step(13);
  EXPECT_EQ(panel->LocalScale(), glm::vec3(0.0f));
  EXPECT_TRUE(done);
}

TEST_F(GameToolsPanelTweens, RegisterTimerReportsEveryStepThenCompletes) {
  std::vector<float> values;
  bool done = false;
  // The timer runs for 0.5 s from 10 down to 0, about 30 frames, and the 40 steps below go past
  // its end.
  GameTools::RegisterTimer(0.5f, 10.0f, 0.0f, [&] { done = true; }, [&](float v) { values.push_back(v); });
  Step(40);
  ASSERT_FALSE(values.empty());
  // Sorted when read backwards means that the reported values do not rise at any step.
  EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend()));
  EXPECT_FLOAT_EQ(values.back(), 0.0f);
  EXPECT_TRUE(done);
}

}  // namespace

#include <fstream>

#include "engine/core/AppFolders.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "support/GameHarness.h"

namespace {

TEST(GameToolsAssetLoad, CopiesABundlesPrefabAndFillsTheParentWithAPanel) {
  testing_support::TempDir dir;
  engine::AppFolders folders;
  folders.packagedData = dir.Path() / "packaged";
  folders.writableData = dir.Path() / "writable";
  folders.installData = dir.Path();
  engine::AppFolders::Set(folders);
  engine::RegisterEngineComponents();
  std::filesystem::path bundle = folders.writableData / "AssetBundles/Android/shop";
  std::filesystem::create_directories(bundle);
  // The position, anchors and size all differ from what a panel gets, so the expectations below
  // prove that the load replaced them. The unnamed stream closes at the end of the statement, so
  // the file is complete before it is read.
  std::ofstream(bundle / "Offer.prefab") << R"({"name": "Offer", "position": [5, 5, 0],
      "components": [{"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [300, 80]}]})";

  engine::Node* parent = engine::World::Get().CreateNode("Layer");
  engine::Node* panel = GameTools::AssetLoadPanel("shop", "Offer", parent);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Name(), "Offer");
  EXPECT_EQ(panel->Parent(), parent);
  EXPECT_EQ(panel->LocalPosition(), glm::vec3(0.0f));
  auto* rect = panel->GetComponent<engine::RectTransform>();
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->anchorMin, glm::vec2(0.0f));
  EXPECT_EQ(rect->anchorMax, glm::vec2(1.0f));
  EXPECT_EQ(rect->sizeDelta, glm::vec2(0.0f));

  // Created after the successful load, so it counts just the two failures below: a missing prefab
  // in an existing bundle, and a missing bundle. Each returns null and logs one error.
  engine::CaptureSink log;
  EXPECT_EQ(GameTools::AssetLoad("shop", "Missing", parent), nullptr);
  EXPECT_EQ(GameTools::AssetLoad("nobundle", "Offer"), nullptr);
  EXPECT_EQ(log.Errors().size(), 2u);
  engine::World::Get().Clear();
}

}  // namespace

#include "engine/resources/Resources.h"

namespace {

TEST(GameToolsResourceLoad, PlacesCopiesUnderTheParentAndReportsMissingPaths) {
  testing_support::TempDir dir;
  engine::RegisterEngineComponents();
  engine::Resources::Get().SetRoot(dir.Path());
  std::filesystem::create_directories(dir.Path() / "Panel");
  std::ofstream(dir.Path() / "Panel/Tip.prefab") << R"({"name": "Tip", "position": [9, 9, 0], "scale": 3,
      "components": [{"type": "RectTransform", "sizeDelta": [300, 80]}]})";
  engine::Node* layer = engine::World::Get().CreateNode("ThirdLayer");
  // The layer is moved off the origin to tell local from world placement: a panel that kept its
  // world position would not end at local zero.
  layer->SetLocalPosition({100, 0, 0});

  engine::Node* rect = GameTools::ResourceLoadRect("Panel/Tip", layer);
  engine::Node* panel = GameTools::ResourceLoadPanel("Panel/Tip", layer);
  ASSERT_NE(rect, nullptr);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Name(), "Tip");
  EXPECT_EQ(panel->Parent(), layer);
  EXPECT_EQ(panel->LocalPosition(), glm::vec3(0.0f));
  EXPECT_EQ(panel->LocalScale(), glm::vec3(1.0f));
  // Both nodes come from the same prefab, yet one keeps its size of 300 by 80 and the other is set
  // to zero, so each load gives its own copy.
  EXPECT_EQ(rect->GetComponent<engine::RectTransform>()->sizeDelta, glm::vec2(300, 80));
  EXPECT_EQ(panel->GetComponent<engine::RectTransform>()->sizeDelta, glm::vec2(0.0f));

  engine::CaptureSink log;
  EXPECT_EQ(GameTools::ResourceLoad("Panel/None", layer), nullptr);
  EXPECT_TRUE(GameTools::ResourceLoadAll<const nlohmann::json*>("Empty").empty());
  // The path is joined to the message without a space, and the texts are compared exactly, in the
  // order of the calls.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"the path obj is null, check the pathPanel/None",
                                                     "the resources obj is null,check the pathEmpty"}));
  engine::World::Get().Clear();
}

}  // namespace
