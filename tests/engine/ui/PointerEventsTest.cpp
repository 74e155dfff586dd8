/*
 * Checks which element a canvas point hits and what buttons do with taps, holds and drags. The hit
 * tests call RaycastUi directly on the rectangles they have just built. The button tests queue
 * scripted pointer events and then run a frame, which applies the input and dispatches it to the
 * UI, so a result can be read only after Frame. Screen and canvas have the same size here, so one
 * set of coordinates serves both.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

using PointerEventsHitTest = UiFixture;

TEST_F(PointerEventsHitTest, FindsTheTopmostElementThroughNestedAndClippedRectangles) {
  Node* window = AddBox("Window", {360, 780}, {400, 400});
  window->AddComponent<RectMask>();
  // The window covers y 580 to 980 and the row 950 to 1050, so (360, 960) lies in both and the
  // child wins, while (360, 1030) is in the row but cut off by the mask.
  Node* row = AddBox("Row", {360, 1000}, {300, 100}, window);  // half above the window's top (980)
  Node* cover = AddBox("Cover", {600, 780}, {100, 100});       // a later sibling of the window
  struct Case {
    const char* name;
    glm::vec2 point;
    Node* expected;
  } cases[] = {
      {"inside the row, inside the window", {360, 960}, row},
      {"inside the row, clipped by the window", {360, 1030}, nullptr},
      {"window only", {250, 700}, window},
      {"the later sibling over the window", {590, 780}, cover},
      {"outside everything", {20, 20}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RaycastUi(c.point), c.expected);
  }
}

TEST_F(PointerEventsHitTest, InactiveNodesAndNonTargetsAreNotHit) {
  Node* back = AddBox("Back", {100, 100}, {100, 100});
  Node* front = AddBox("Front", {100, 100}, {100, 100});
  front->SetActive(false);
  EXPECT_EQ(RaycastUi({100, 100}), back);
  back->GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(RaycastUi({100, 100}), nullptr);
}

TEST_F(PointerEventsHitTest, ACircleImageIsHitOnlyInsideItsCircle) {
  // Passing false leaves out the plain Image, as CircleImage is the graphic here. Centre (200,
  // 200), radius 50: (200, 240) is 40 away and hits, (245, 245) is about 64 away and misses.
  Node* disc = AddRect(canvasNode, "Disc", {0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {100, 100}, false);
  disc->AddComponent<CircleImage>();
  EXPECT_EQ(RaycastUi({200, 240}), disc);
  EXPECT_EQ(RaycastUi({245, 245}), nullptr);  // inside the square, outside the circle
}

using PointerEventsButtonTest = UiFixture;

TEST_F(PointerEventsButtonTest, ClickListenersRunAndCanAllBeRemoved) {
  Node* node = AddBox("PlayBtn", {360, 780}, {200, 80});
  auto* button = node->AddComponent<Button>();
  static int a = 0, b = 0;
  // Statics outlive the test, so they're cleared for a repeated run in the same process.
  a = b = 0;
  button->onClick.AddListener([] { ++a; });
  button->onClick.AddListener([] { ++b; });
  ScriptedInput::TapNode("PlayBtn");
  Frame();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  button->onClick.RemoveAllListeners();
  ScriptedInput::TapNode("PlayBtn");
  Frame();
  EXPECT_EQ(a + b, 2);
}

TEST_F(PointerEventsButtonTest, ShowsThePressedColourWhileHeldAndIgnoresPressesWhenNotInteractable) {
  Node* node = AddBox("Btn", {360, 780}, {200, 80});
  auto* button = node->AddComponent<Button>();
  auto* image = node->GetComponent<Image>();
  ScriptedInput::Press({360, 780});
  Frame();
  EXPECT_TRUE(button->IsPressed());
  EXPECT_EQ(image->tint, button->pressedColor);
  ScriptedInput::Release({360, 780});
  Frame();
  EXPECT_EQ(image->tint, button->normalColor);
  static int clicks = 0;
  clicks = 0;
  button->onClick.AddListener([] { ++clicks; });
  button->interactable = false;
  ScriptedInput::TapNode("Btn");
  Frame();
  EXPECT_EQ(clicks, 0);
}

TEST_F(PointerEventsButtonTest, DraggingAScrollAreaFromAButtonCancelsTheClick) {
  Node* list = AddBox("List", {360, 780}, {400, 600});
  auto* scroll = list->AddComponent<ScrollRect>();
  Node* content = AddRect(list, "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1200});
  scroll->content.SetPath("Content");
  Node* item = AddBox("Item", {360, 1000}, {300, 100}, content);
  static int clicks = 0;
  clicks = 0;
  item->AddComponent<Button>()->onClick.AddListener([] { ++clicks; });
  // Press, move and release each get a frame. The content follows the pointer by 50, so the
  // release is still over the item; the drag alone has to cancel the click.
  ScriptedInput::Press({360, 1000});
  Frame();
  ScriptedInput::Move({360, 1050});
  Frame();
  ScriptedInput::Release({360, 1050});
  Frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_GT(content->GetComponent<RectTransform>()->anchoredPosition.y, 0.0f);
}

TEST_F(PointerEventsButtonTest, AThrowingListenerIsLoggedAndTheFrameGoesOn) {
  Node* node = AddBox("Btn", {360, 780}, {200, 80});
  auto* button = node->AddComponent<Button>();
  button->onClick.AddListener([] { throw std::runtime_error("boom"); });
  // Has to exist before the tap to capture the log line. The listener's exception must not leave
  // Frame, or the test would fail there.
  CaptureSink sink;
  ScriptedInput::TapNode("Btn");
  Frame();
  EXPECT_TRUE(sink.HasError("a UI listener failed: boom"));
}

}  // namespace
}  // namespace engine::testing
