/*
 * Drives a scroll area and a slider with scripted pointer events and checks the positions, values
 * and notifications that follow. Each fixture builds its widget on the canvas and lets listeners
 * append to vectors, so a test can count events as well as read state. Pointer input takes effect
 * only when Frame runs, while slider values set from code report at once.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/ScriptedInput.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

// A 400 × 600 window at the screen's centre with a vertical list of 1200 hung from its top.
class ScrollSliderScrollTest : public UiFixture {
protected:
  // The base set-up comes first, as it makes the canvas that AddBox attaches to. The closing Frame
  // lays the list out and must report no change, because the dragging test counts its events from
  // zero.
  void SetUp() override {
    UiFixture::SetUp();
    Node* list = AddBox("SongList", {360, 780}, {400, 600});
    scroll = list->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    content = AddRect(list, "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1200});
    scroll->content.SetPath("Content");
    scroll->onValueChanged.AddListener([this](glm::vec2 v) { events.push_back(v); });
    Frame();
  }
  // 0 shows the top of the list; values up to 600, the 1200 of content less the 600 of window,
  // scroll towards its end.
  float ContentY() const { return content->GetComponent<RectTransform>()->anchoredPosition.y; }
  // Gives each move its own frame, so the content has a speed at release. With 5 steps from 500 to
  // 800 the pointer moves 60 per frame, and the last step lands on `to`.
  void Drag(glm::vec2 from, glm::vec2 to, int steps) {
    ScriptedInput::Press(from);
    Frame();
    for (int i = 1; i <= steps; ++i) {
      ScriptedInput::Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
      Frame();
    }
    ScriptedInput::Release(to);
    Frame();
  }

  ScrollRect* scroll = nullptr;
  Node* content = nullptr;
  std::vector<glm::vec2> events;
};

TEST_F(ScrollSliderScrollTest, DraggingMovesTheContentAndReportsEveryMove) {
  ScriptedInput::Press({360, 700});
  Frame();
  for (int y : {720, 760, 800, 900}) {
    ScriptedInput::Move({360, static_cast<float>(y)});
    Frame();
  }
  // The content follows the pointer from the press, whatever the drag threshold.
  EXPECT_NEAR(ContentY(), 200.0f, 0.01f);
  EXPECT_EQ(events.size(), 4u);
  // Scrolling towards the list's end lowers the vertical position (1 is the top).
  for (std::size_t i = 1; i < events.size(); ++i) EXPECT_LT(events[i].y, events[i - 1].y);
  ScriptedInput::Release({360, 900});
  Frame();
}

TEST_F(ScrollSliderScrollTest, ReleasedContentKeepsMovingAndSlowsDown) {
  // 300 of the 600 available, so the content is still in range and what follows is coasting, not
  // the spring back.
  Drag({360, 500}, {360, 800}, 5);
  float atRelease = ContentY();
  ASSERT_GT(scroll->velocity.y, 0.0f);
  std::size_t before = events.size();
  Frame();
  float first = ContentY() - atRelease;
  Frame();
  float second = ContentY() - atRelease - first;
  EXPECT_GT(first, 0.0f);
  EXPECT_GT(second, 0.0f);
  EXPECT_LT(second, first);
  EXPECT_EQ(events.size(), before + 2);
}

TEST_F(ScrollSliderScrollTest, PulledPastTheStartItSpringsBackToTheStart) {
  Drag({360, 900}, {360, 700}, 4);  // downwards: the top of the list leaves the window's top
  EXPECT_LT(ContentY(), 0.0f);
  EXPECT_GT(ContentY(), -200.0f);  // the rubber band gives less than the pointer moved
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_NEAR(ContentY(), 0.0f, 0.5f);
  std::size_t settled = events.size();
  Frame();
  EXPECT_EQ(events.size(), settled);  // no events while nothing moves
}

TEST_F(ScrollSliderScrollTest, ContentMovedOrResizedByCodeAlsoReportsAChange) {
  std::size_t before = events.size();
  // The list is at its top, where the normalised position is 1 before and after growing, so the
  // event has to come from the size change.
  content->GetComponent<RectTransform>()->sizeDelta.y += 160;
  Frame();
  EXPECT_EQ(events.size(), before + 1);
  scroll->SetNormalizedPosition({0, 0.5f});
  Frame();
  EXPECT_NEAR(scroll->NormalizedPosition().y, 0.5f, 1e-3f);
}

TEST_F(ScrollSliderScrollTest, ChildrenOutsideTheWindowAreClipped) {
  // The content's top is at 1080, so the row covers 220 to 380. The content itself has an image
  // there too, and the window must hide both.
  Node* row = AddRect(content, "Row", {0, 1}, {1, 1}, {0.5f, 1}, {0, -700}, {0, 160});
  // Below the window's bottom edge (480): not hit even though the row is there.
  glm::vec2 centre = CanvasCentre(*row);
  ASSERT_LT(centre.y, 480.0f);
  EXPECT_EQ(RaycastUi(centre), nullptr);
}

class ScrollSliderSliderTest : public UiFixture {
protected:
  void SetUp() override {
    UiFixture::SetUp();
    Node* node = AddBox("Slider", {360, 780}, {400, 40});
    AddRect(node, "Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    slider = node->AddComponent<Slider>();
    slider->fillRect.SetPath("Fill");
    // The range is set before the listeners are attached, so a value clamped into it can't show up
    // in `values`.
    slider->SetMinValue(1.0f);
    slider->SetMaxValue(9.0f);
    slider->onValueChanged.AddListener([this](float v) { values.push_back(v); });
    slider->onRelease.AddListener([this](float v) { released.push_back(v); });
  }
  Slider* slider = nullptr;
  std::vector<float> values;
  std::vector<float> released;
};

TEST_F(ScrollSliderSliderTest, SettingTheValueFromCodeReportsChangesOnly) {
  slider->SetValue(4.0f);
  slider->SetValue(4.0f);
  slider->SetValue(20.0f);
  slider->SetValueWithoutNotify(2.0f);
  EXPECT_EQ(values, (std::vector<float>{4.0f, 9.0f}));
  EXPECT_FLOAT_EQ(slider->Value(), 2.0f);
  slider->wholeNumbers = true;
  slider->SetValue(6.4f);
  EXPECT_FLOAT_EQ(values.back(), 6.0f);
}

TEST_F(ScrollSliderSliderTest, PressingAndDraggingAlongTheTrackSetsTheValue) {
  ScriptedInput::Press({260, 780});  // a quarter along 160..560
  Frame();
  // The range is 1 to 9, so a quarter gives 1 + 8 × 0.25 = 3, and x = 460 gives 1 + 8 × 0.75 = 7.
  EXPECT_NEAR(slider->Value(), 3.0f, 1e-3f);
  ScriptedInput::Move({460, 780});
  Frame();
  EXPECT_NEAR(slider->Value(), 7.0f, 1e-3f);
  EXPECT_TRUE(released.empty()) << "still held";
  ScriptedInput::Release({460, 780});
  Frame();
  // The fill shows the share of the range, (7 - 1) / 8 = 0.75, not the value.
  EXPECT_NEAR(slider->fillRect.Resolve(slider->GetNode())->GetComponent<RectTransform>()->anchorMax.x, 0.75f, 1e-4f);
  EXPECT_EQ(values.size(), 2u);
  ASSERT_EQ(released.size(), 1u);
  EXPECT_NEAR(released.front(), 7.0f, 1e-3f);
}

TEST_F(ScrollSliderSliderTest, ATapIsReleasedToo) {
  ScriptedInput::Press({460, 780});
  Frame();
  ScriptedInput::Release({460, 780});
  Frame();
  ASSERT_EQ(released.size(), 1u);
  EXPECT_NEAR(released.front(), 7.0f, 1e-3f);
  slider->SetValue(2.0f);
  EXPECT_EQ(released.size(), 1u) << "a value set from code is no release";
}

}  // namespace
}  // namespace engine::testing
