// The authored panel configuration and layouts of the build: every row names
// classes that exist and a layout that loads, and every named object of every
// layout is there.
#include <gtest/gtest.h>

#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "support/GameHarness.h"
#include "ui/BaseLogic.h"
#include "ui/PanelConfigScriptObject.h"
#include "ui/PanelContainer.h"

namespace {

TEST(PanelContent, EveryRowNamesItsTwoClassesAndALayoutThatLoads) {
  testing_support::GameHarness game;
  ASSERT_TRUE(game.Boot());
  const PanelConfigScriptObject& config = PanelConfigScriptObject::Instance();
  // Without any rows the loop would check nothing and the test would pass.
  ASSERT_FALSE(config.panelArr.empty());
  for (const PanelConfig& row : config.panelArr) {
    SCOPED_TRACE(ToString(row.panelType));
    EXPECT_NE(UiClassRegistry::Get().Create<BaseLogic>(row.LogicType), nullptr);
    // The logic class is named freely by the row, but the view class must be registered under the
    // name of the panel type itself.
    EXPECT_NE(UiClassRegistry::Get().Create<BasePanel>(ToString(row.panelType)), nullptr);
    EXPECT_NE(engine::Resources::Get().Prefab(row.panelPath), nullptr);
  }
  // The dictionary keeps one row per type, so a repeated type makes it smaller: ten rows with one
  // type used twice give nine entries.
  EXPECT_EQ(config.panelDic.size(), config.panelArr.size()) << "one row per screen";
  // The streamed part is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(game.Log().Errors().empty()) << game.Log().Errors().front();
}

TEST(PanelContent, EveryNamedObjectOfEveryLayoutExists) {
  testing_support::GameHarness game;
  ASSERT_TRUE(game.Boot());
  std::vector<std::string> layouts = engine::Resources::Get().PrefabsIn("Layouts");
  ASSERT_FALSE(layouts.empty());
  for (const std::string& path : layouts) {
    engine::Node* root = engine::Resources::Get().Instantiate(path);
    ASSERT_NE(root, nullptr) << path;
    for (PanelContainer* container : root->GetComponentsInChildren<PanelContainer>(true)) {
      for (const ContainerConfig& entry : container->configArr) {
        // Paths are resolved from the node that carries the container, not from the layout's root,
        // so containers deeper in a layout are checked against their own subtree. Resolving
        // entries directly needs no PackDic.
        EXPECT_NE(entry.Resolve(container->GetNode()), nullptr) << path << ": " << entry.itemName;
      }
    }
    // Each layout is removed before the next is built, so they do not pile up in the world.
    engine::World::Get().Destroy(root);
  }
  EXPECT_TRUE(game.Log().Errors().empty()) << game.Log().Errors().front();
}

}  // namespace
