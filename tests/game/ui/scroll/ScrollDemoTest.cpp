// The demo layout "Layouts/ScrollTest" on the booted game: its Test component
// drives a ScrollList of HomeScrollItems, and the grid variant SuperScrollView
// renumbers its rows.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/Common.h"
#include "core/GameTools.h"
#include "engine/input/ScriptedInput.h"
#include "engine/resources/Resources.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "support/GameHarness.h"
#include "ui/UIPanelManager.h"
#include "ui/scroll/SuperItem.h"
#include "ui/scroll/SuperScrollView.h"
#include "ui/scroll/Test.h"

namespace {

using engine::ScriptedInput;
using testing_support::GameHarness;

// Boots the whole game and builds the demo layout fresh for each test. SetUp runs to completion or
// the test body is skipped, since a failed ASSERT in SetUp is fatal, so bodies may use layout,
// content and test without null checks. A body then calls Drag to scroll the list and reads the
// result through Numbers and Width.
class ScrollDemoTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(game.Boot());
    game.Step();
    // Start-up opens the loading screen; these tests start from no screen at all.
    UIPanelManager::Instance().DestroyPanel(PanelType::LoadingPanel);
    layout = GameTools::ResourceLoadPanel("Layouts/ScrollTest", Common::FirstLayerObj());
    ASSERT_NE(layout, nullptr);
    game.Step();
    test = layout->Find("ScrollList")->GetComponent<::Test>();
    ASSERT_NE(test, nullptr);
    ASSERT_NE(test->scrollList, nullptr);
    content = layout->Find("ScrollList/Content");
  }
  // Reads the cards in child order, not by screen position, so a result such as 3, 4, 5 also
  // proves that child k shows the k-th number after the start.
  std::vector<std::string> Numbers() const {
    std::vector<std::string> out;
    for (engine::Node* item : content->Children()) out.push_back(item->Find("Text")->GetComponent<engine::Text>()->text);
    return out;
  }
  float Width() const { return content->GetComponent<engine::RectTransform>()->sizeDelta.x; }
  // Moves the pointer in five equal parts with a frame after each, so the scroll area sees a drag
  // and not one jump. For dx = -700 the x positions are 220, 80, -60, -200 and -340. The three
  // seconds after the release let leftover motion finish before anything is asserted.
  void Drag(float dx) {
    game.WaitForTaps();
    ScriptedInput::Press({360, 780});
    game.Step();
    for (int i = 1; i <= 5; ++i) {
      ScriptedInput::Move({360 + dx * i / 5.0f, 780});
      game.Step();
    }
    ScriptedInput::Release({360 + dx, 780});
    game.RunFor(3.0);
  }

  GameHarness game;
  engine::Node* layout = nullptr;
  engine::Node* content = nullptr;
  ::Test* test = nullptr;  // the demo component (not gtest's base)
};

// How far a drag carries the list also depends on its motion after the release, so the test
// asserts a lower bound on the index and derives the other expectations from the index it finds.
TEST_F(ScrollDemoTest, CardsAreNumberedFromTheListsStartAndRecycledAsTheUserDrags) {
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_FLOAT_EQ(Width(), 1600.0f) << "the authored length is kept";
  Drag(-700);
  int start = test->scrollList->startIndex;
  // At least three recycled cards are required, otherwise the checks below could pass on a list
  // that hardly moved.
  ASSERT_GE(start, 3);
  std::vector<std::string> expected;
  for (int k = 0; k < 8; ++k) expected.push_back(std::to_string(start + k));
  EXPECT_EQ(Numbers(), expected);
  // The content grows by one card width, 200, for each card recycled: at a start of 3 it is 1600 +
  // 600 = 2200 wide.
  EXPECT_FLOAT_EQ(Width(), 1600.0f + 200.0f * start);
  // Back to the start: the content is never shortened below its authored length.
  for (int i = 0; i < 4; ++i) Drag(700);
  // Four drags of 700 go back much further than the single one went out, so this also checks that
  // the index stops at 0 and does not turn negative.
  EXPECT_EQ(test->scrollList->startIndex, 0);
  EXPECT_FLOAT_EQ(Width(), 1600.0f);
  EXPECT_EQ(Numbers()[0], "0");
}

TEST_F(ScrollDemoTest, EachCardsTwoButtonsReportTheirNumberAndTheCardsId) {
  Drag(-500);
  int start = test->scrollList->startIndex;
  // With a start of 0 a card's number would equal its child index, and the test could not tell a
  // renumbered id from the authored position.
  ASSERT_GT(start, 0);
  // The card now first on screen after the recycling: content child 0 shows `start`.
  std::string card = layout->Find("ScrollList/Content")->Child(1)->Path();
  // The buttons report through the error log, which is compared as a whole below, so entries from
  // start-up and the drag must go first.
  game.Log().Clear();
  ASSERT_TRUE(game.TapNode(card + "/Button"));
  game.Step(2);
  ASSERT_TRUE(game.TapNode(card + "/Button1"));
  game.Step(2);
  // The tapped card is child 1, so it shows start + 1. With a start of 2 the two taps must log "0
  // 3" and "1  3": the button's number, two spaces, the card's id.
  std::string id = std::to_string(start + 1);
  EXPECT_EQ(game.Log().Errors(), (std::vector<std::string>{"0  " + id, "1  " + id}));
}

// The row's JSON gives no anchors or pivot, so the values checked here come from the SuperItem
// constructor.
TEST(ScrollDemoSuperItem, PinsItsRowByTheTopLeftOneRowHeightPerIndex) {
  GameHarness game;
  ASSERT_TRUE(game.Boot());
  engine::Node* row = engine::Resources::Get().Build(
      nlohmann::json::parse(R"({"name": "Row", "components": [{"type": "RectTransform", "sizeDelta": [600, 280]}]})"),
      Common::FirstLayerObj());
  SuperItem item(row, 3);
  auto* rect = row->GetComponent<engine::RectTransform>();
  EXPECT_EQ(rect->anchorMin, glm::vec2(0, 1));
  EXPECT_EQ(rect->anchorMax, glm::vec2(0, 1));
  EXPECT_EQ(rect->pivot, glm::vec2(0, 1));
  EXPECT_FLOAT_EQ(item.SizeWithPadding, 280.0f);
  // Index 3 times the row height of 280 gives 840, negative because y grows upwards and the row
  // hangs from its parent's top edge.
  EXPECT_EQ(rect->anchoredPosition, glm::vec2(0, -840));
  EXPECT_TRUE(item.ItemState());
  item.SetItemState(false);
  EXPECT_FALSE(item.ItemState());
}

TEST(ScrollDemoSuperScrollView, RowsMoveBottomToTopWithinItsBoundsAndTheirCellsAreRenumbered) {
  GameHarness game;
  ASSERT_TRUE(game.Boot());
  // A window 600 tall over six rows of three cells, 280 apart, in a content authored 1400 long.
  nlohmann::json grid = nlohmann::json::parse(R"({"name": "Grid", "components": [
      {"type": "RectTransform", "sizeDelta": [600, 600]},
      {"type": "ScrollRect", "content": "Content", "horizontal": false, "movementType": "Unrestricted", "inertia": false},
      {"type": "SuperScrollView", "itemTemplate": "Template"}],
    "children": [
      {"name": "Template", "active": false, "components": [{"type": "RectTransform", "sizeDelta": [600, 280]}]},
      {"name": "Content", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                                          "pivot": [0.5, 1], "sizeDelta": [0, 1400]}]}]})");
  // This must be a reference: the rows pushed below have to land in grid itself before Build reads
  // it. Index 1 is Content, as Template comes first, and the missing "children" entry becomes an
  // array on the first push_back.
  nlohmann::json& rows = grid["children"][1]["children"];
  for (int r = 0; r < 6; ++r) {
    nlohmann::json row = {{"name", "Row" + std::to_string(r)},
                          {"components", {{{"type", "RectTransform"}, {"anchorMin", {0, 1}}, {"anchorMax", {1, 1}},
                                           {"pivot", {0.5, 1}}, {"anchoredPosition", {0, -280 * r}}, {"sizeDelta", {0, 280}}}}}};
    // Each cell needs a Label child with a Text, the path by which the label helper below reads
    // the numbers.
    for (int j = 0; j < 3; ++j) {
      row["children"].push_back({{"name", "Cell" + std::to_string(j)},
                                 {"components", {{{"type", "RectTransform"}}}},
                                 {"children", {{{"name", "Label"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}}}}});
    }
    rows.push_back(row);
  }
  engine::Node* node = engine::Resources::Get().Build(grid, Common::FirstLayerObj());
  auto* view = node->GetComponent<SuperScrollView>();
  ASSERT_NE(view, nullptr);
  // The size is taken from the Template node although that node is inactive.
  EXPECT_EQ(view->templateSize, glm::vec2(600, 280));
  EXPECT_EQ(view->items.capacity(), 256u);
  EXPECT_TRUE(view->items.empty());
  engine::Node* content = node->Find("Content");
  auto* scroll = node->GetComponent<engine::ScrollRect>();
  auto label = [&](int row, int cell) {
    return content->Child(row)->Child(cell)->Find("Label")->GetComponent<engine::Text>()->text;
  };
  // Each event carries the content one row further up.
  for (int i = 1; i <= 8; ++i) {
    // 281 per step puts the content just past each row edge: 281 against 280 on the first event,
    // 2248 against 2240 on the eighth.
    content->GetComponent<engine::RectTransform>()->anchoredPosition.y = 281.0f * i;
    // The event is raised by hand, so the test decides exactly how many the view receives, without
    // frames or a drag in between.
    scroll->onValueChanged.Invoke(glm::vec2(0));
  }
  // From 5 a move is still allowed, as 5 + 5 = 10, and gives 6. From 6 the sum would be 11, so the
  // remaining events change nothing.
  EXPECT_EQ(view->startIndex, 6) << "startIndex + 5 may not pass total (10)";
  // Three cells per row: the first cell of the first row shows 6 * 3 = 18.
  EXPECT_EQ(label(0, 0), "18");
  // One row further down adds 3 and the third cell adds 2, so the number is 23.
  EXPECT_EQ(label(1, 2), std::to_string(3 + 2 + 18));
  for (int i = 8; i >= 0; --i) {
    // One unit short of each row edge, from 2239 down to -1, so that a gap opens above the rows
    // and asks for a back move.
    content->GetComponent<engine::RectTransform>()->anchoredPosition.y = 280.0f * i - 1.0f;
    scroll->onValueChanged.Invoke(glm::vec2(0));
  }
  // A back move needs 1500 left after it: 1400 + 280 is too short.
  EXPECT_EQ(view->startIndex, 1);
  // The first row now stands for row 1 of the data, so its first cell shows 1 * 3 = 3.
  EXPECT_EQ(label(0, 0), "3");
}

}  // namespace
