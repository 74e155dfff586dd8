/*
 * Checks how a screen size becomes a canvas and how anchors, pivot, size delta and scale become
 * rectangles on it. Coordinates start at the bottom left with y upwards. The fixture's canvas is
 * 720 × 1560, and expected corners are worked out from that unless a test resizes the screen.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

struct ScreenCase {
  const char* name;
  glm::vec2 screen;
  float scale;
  glm::vec2 canvas;
};

// The scale is the smaller of width / 720 and height / 1560. For 1080 × 1920 these are 1.5 and
// 1.231, so height decides and the canvas is 877.5 wide; the larger ratio would leave only 1280 of
// the design's height.
TEST(RectLayoutCanvasScaling, KeepsTheWholeDesignAreaVisibleAndFillsTheRest) {
  const ScreenCase cases[] = {
      {"design size", {720, 1560}, 1.0f, {720, 1560}},
      {"default window", {390, 845}, 845.0f / 1560.0f, {390.0f * 1560.0f / 845.0f, 1560}},
      {"wider phone", {1080, 1920}, 1920.0f / 1560.0f, {1080.0f * 1560.0f / 1920.0f, 1560}},
      {"taller phone", {720, 1800}, 1.0f, {720, 1800}},
      {"landscape window", {1600, 900}, 900.0f / 1560.0f, {1600.0f * 1560.0f / 900.0f, 1560}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(Canvas::ScaleFor(c.screen), c.scale, 1e-5f);
    glm::vec2 size = Canvas::SizeFor(c.screen);
    EXPECT_NEAR(size.x, c.canvas.x, 0.01f);
    EXPECT_NEAR(size.y, c.canvas.y, 0.01f);
    EXPECT_GE(size.x, Canvas::kDesignSize.x - 0.01f);
    EXPECT_GE(size.y, Canvas::kDesignSize.y - 0.01f);
  }
}

TEST(RectLayoutCanvasScaling, ScreenPointsMapToCanvasPointsAndBack) {
  Screen::SetSize(390, 845);
  glm::vec2 canvas = Canvas::ScreenToCanvas({195, 422.5f});
  EXPECT_NEAR(canvas.x, 360.0f, 0.01f);
  EXPECT_NEAR(canvas.y, 780.0f, 0.01f);
  glm::vec2 back = Canvas::CanvasToScreen(canvas);
  EXPECT_NEAR(back.x, 195.0f, 0.01f);
  EXPECT_NEAR(back.y, 422.5f, 0.01f);
}

using RectLayoutTest = UiFixture;

void ExpectCorners(const Node& node, glm::vec2 min, glm::vec2 max) {
  auto corners = WorldCorners(node);
  EXPECT_NEAR(corners[0].x, min.x, 0.01f);
  EXPECT_NEAR(corners[0].y, min.y, 0.01f);
  EXPECT_NEAR(corners[2].x, max.x, 0.01f);
  EXPECT_NEAR(corners[2].y, max.y, 0.01f);
  // Corner order: bottom-left, top-left, top-right, bottom-right.
  EXPECT_NEAR(corners[1].y, max.y, 0.01f);
  EXPECT_NEAR(corners[3].x, max.x, 0.01f);
}

TEST_F(RectLayoutTest, StretchedAnchorsFollowTheParentMinusTheSizeDelta) {
  // The anchors span 720 × 1560, and the size delta of -40 leaves 680 × 1520 centred: 20 free on
  // each side.
  Node* panel = AddRect(canvasNode, "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
  ExpectCorners(*panel, {20, 20}, {700, 1540});
}

TEST_F(RectLayoutTest, CornerAnchorsPlaceThePivotFromThatCorner) {
  // The anchor is the canvas's top left, (0, 1560); adding (10, -10) puts the top-left pivot at
  // (10, 1550), and the 100 × 50 box extends right and down from it.
  Node* badge = AddRect(canvasNode, "Badge", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50});
  ExpectCorners(*badge, {10, 1500}, {110, 1550});
  Node* right = AddRect(canvasNode, "Right", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {50, 50});
  ExpectCorners(*right, {665, 5}, {715, 55});
}

TEST_F(RectLayoutTest, NestedRectanglesComposeWithTheParentsScaleAndPivot) {
  Node* panel = AddRect(canvasNode, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {200, 100});
  panel->SetLocalScale({2, 2, 1});
  // The panel's scale doubles the child as well: 50 × 20 becomes 100 × 40, measured back from the
  // panel's top-right corner at (760, 980).
  Node* child = AddRect(panel, "Child", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 20});
  ExpectCorners(*panel, {360, 780}, {760, 980});
  ExpectCorners(*child, {660, 940}, {760, 980});
}

TEST_F(RectLayoutTest, TheCanvasGrowsWithTheScreenAndStretchedChildrenFollow) {
  Screen::SetSize(1080, 1920);
  Node* panel = AddRect(canvasNode, "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  ExpectCorners(*panel, {0, 0}, {877.5f, 1560});
}

TEST_F(RectLayoutTest, LayoutWritesNodePositionsAndTakesOverMovesMadeSince) {
  Node* box = AddBox("Box", {100, 200}, {50, 50});
  LayoutAllCanvases();
  EXPECT_NEAR(box->Position().x, 100.0f, 0.01f);
  EXPECT_NEAR(box->Position().y, 200.0f, 0.01f);
  // A position tween moves the node; the layout keeps the move instead of undoing it.
  box->SetPosition({150, 260, 0});
  LayoutAllCanvases();
  EXPECT_NEAR(box->Position().x, 150.0f, 0.01f);
  // The move was taken into the anchored position, which for anchors at (0, 0) equals the canvas
  // position.
  EXPECT_NEAR(box->GetComponent<RectTransform>()->anchoredPosition.y, 260.0f, 0.01f);
  ExpectCorners(*box, {125, 235}, {175, 285});
}

TEST_F(RectLayoutTest, NativeSizeTakesTheSpritesPixelSize) {
  Node* icon = AddBox("Icon", {100, 100}, {10, 10});
  auto* image = icon->GetComponent<Image>();
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = std::make_shared<Texture>(256, 256);
  // Smaller than the 256 × 256 texture, so the test can tell which of the two sets the size.
  sprite->rect = {0, 0, 64, 48};
  image->sprite = sprite;
  image->SetNativeSize();
  glm::vec2 size = RectSize(*icon);
  EXPECT_FLOAT_EQ(size.x, 64.0f);
  EXPECT_FLOAT_EQ(size.y, 48.0f);
}

}  // namespace
}  // namespace engine::testing
