// Named lookups on an authored layout: every kind of object a layout can
// name, repeated names, and lookups of the wrong kind or of objects gone.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/GameHarness.h"
#include "ui/PanelContainer.h"

namespace {

using testing_support::GameHarness;

// Each itemObj is a slash-separated path from the container's node. "Play" and "Icon" share one
// node but ask for different components, and "Mask" gives no kind and is looked up as a plain
// node. The second "Play" and the path "Nowhere" are faults planted for the tests below.
constexpr const char* kLayout = R"({
  "name": "Root",
  "components": [
    {"type": "RectTransform"},
    {"type": "PanelContainer", "configArr": [
      {"itemName": "Play", "itemObj": "Play", "kind": "Button"},
      {"itemName": "Title", "itemObj": "Title", "kind": "Text"},
      {"itemName": "Icon", "itemObj": "Play", "kind": "Image"},
      {"itemName": "Bar", "itemObj": "Bar", "kind": "RectTransform"},
      {"itemName": "Speed", "itemObj": "Bar", "kind": "Slider"},
      {"itemName": "List", "itemObj": "List", "kind": "ScrollRect"},
      {"itemName": "Mask", "itemObj": "List/Content"},
      {"itemName": "Self", "itemObj": ""},
      {"itemName": "Play", "itemObj": "Title", "kind": "Text"},
      {"itemName": "Missing", "itemObj": "Nowhere", "kind": "Button"}
    ]}
  ],
  "children": [
    {"name": "Play", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Hi"}]},
    {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Slider"}]},
    {"name": "List", "components": [{"type": "RectTransform"}, {"type": "ScrollRect", "content": "Content"}],
     "children": [{"name": "Content", "components": [{"type": "RectTransform"}]}]}
  ]
})";

class PanelContainerTest : public ::testing::Test {
protected:
  // A fatal assertion in SetUp keeps the test body from running, so the tests can use root and
  // container without null checks. PackDic has to run before lookups by name, and it is also what
  // logs the repeated entry.
  void SetUp() override {
    ASSERT_TRUE(game.Boot());
    root = engine::Resources::Get().Build(nlohmann::json::parse(kLayout), nullptr);
    container = root->GetComponent<PanelContainer>();
    ASSERT_NE(container, nullptr);
    container->PackDic();
  }

  GameHarness game;
  // Both pointers are borrowed from the scene; the fixture never deletes them.
  engine::Node* root = nullptr;
  PanelContainer* container = nullptr;
};

// The expected objects are mostly found by walking the tree with Find, independently of the
// container, so a wrong path or component shows up as a different pointer.
TEST_F(PanelContainerTest, EveryKindOfObjectIsFoundByItsName) {
  EXPECT_EQ(container->Get<engine::Button>("Play"), root->Find("Play")->GetComponent<engine::Button>());
  EXPECT_EQ(container->Get<engine::Text>("Title")->text, "Hi");
  EXPECT_EQ(container->Get<engine::Image>("Icon"), root->Find("Play")->GetComponent<engine::Image>());
  EXPECT_EQ(container->Get<engine::RectTransform>("Bar"), root->Find("Bar")->GetComponent<engine::RectTransform>());
  EXPECT_NE(container->Get<engine::Slider>("Speed"), nullptr);
  EXPECT_NE(container->Get<engine::ScrollRect>("List"), nullptr);
  EXPECT_EQ(container->Get<engine::Node>("Mask"), root->Find("List/Content"));
  EXPECT_EQ(container->Get<engine::Node>("Self"), root);
}

TEST_F(PanelContainerTest, ARepeatedNameKeepsTheFirstEntryAndIsLogged) {
  // The log is not cleared here because the message dates from PackDic in SetUp. Comparing the
  // whole list also shows that the unresolvable "Missing" entry logs nothing while packing.
  EXPECT_EQ(game.Log().Errors(), std::vector<std::string>{"the itemName is already Exist->Play"});
  // Had the later entry won, "Play" would hold the Text of "Title" and this Button lookup would
  // return null.
  EXPECT_NE(container->Get<engine::Button>("Play"), nullptr);
}

TEST_F(PanelContainerTest, AnObjectOfAnotherKindIsNotHandedOut) {
  game.Log().Clear();
  EXPECT_EQ(container->Get<engine::Text>("Play"), nullptr);
  EXPECT_EQ(container->Get<engine::Button>("Mask"), nullptr);
  // The message names the type that was asked for, not the kind that is stored.
  EXPECT_EQ(game.Log().Errors(), (std::vector<std::string>{"the objName :Play is not the type-> :Text",
                                                          "the objName :Mask is not the type-> :Button"}));
}

TEST_F(PanelContainerTest, AnUnknownNameAMissingObjectAndADestroyedOneAreNotInTheDic) {
  game.Log().Clear();
  EXPECT_EQ(container->Get<engine::Button>("Nothing"), nullptr);
  EXPECT_EQ(container->Get<engine::Button>("Missing"), nullptr);
  // "Title" was packed in SetUp, so its entry predates the destruction. The lookup must notice
  // that the object is gone, without a frame in between, and report it like an unknown name.
  engine::World::Get().Destroy(root->Find("Title"));
  EXPECT_EQ(container->Get<engine::Text>("Title"), nullptr);
  EXPECT_EQ(game.Log().Errors(), (std::vector<std::string>{"the obj is not in dic ->Nothing", "the obj is not in dic ->Missing",
                                                          "the obj is not in dic ->Title"}));
}

TEST_F(PanelContainerTest, ACopiedLayoutLooksUpItsOwnObjects) {
  // The source container is already packed when it is copied. The copy is packed again and
  // compared with its own child, so a pointer still leading to the original layout would fail.
  engine::Node* copy = engine::Instantiate(*root);
  PanelContainer* copied = copy->GetComponent<PanelContainer>();
  ASSERT_NE(copied, nullptr);
  copied->PackDic();
  EXPECT_EQ(copied->Get<engine::Button>("Play"), copy->Find("Play")->GetComponent<engine::Button>());
}

}  // namespace
