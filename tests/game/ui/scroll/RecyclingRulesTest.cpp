// The placement table of the recycling lists for all four directions: when a
// node has left, when a gap has opened, strict at the window's edge, and where
// a moved node goes.
#include <gtest/gtest.h>

#include "tests/engine/ui/UiFixture.h"
#include "ui/scroll/RecyclingRules.h"

namespace {

using recycling::Corners;

// A window from (0, 0) to (400, 600) and a 100 × 100 first node whose bottom-left corner is at (x, y).
Corners Window() { return {glm::vec3(0, 0, 0), glm::vec3(0, 600, 0), glm::vec3(400, 600, 0), glm::vec3(400, 0, 0)}; }
// The corners run bottom-left, top-left, top-right, bottom-right, the same order as in Window().
Corners NodeAt(float x, float y) {
  return {glm::vec3(x, y, 0), glm::vec3(x, y + 100, 0), glm::vec3(x + 100, y + 100, 0), glm::vec3(x + 100, y, 0)};
}

// Each row places the node and states both answers. Bottom-to-top with the node at y 601: its
// bottom lies above the window's top at 600, so it has left. At y 499 its top is at 599, which
// opens a gap of 1. At 600 and 500 the edges only touch, and neither test holds.
TEST(RecyclingRules, ForwardAndBackwardTestsFollowTheTableStrictly) {
  struct Case {
    const char* name;
    ScrollType type;
    glm::vec2 node;
    bool left;
    bool gap;
  };
  const Case cases[] = {
      {"bottom-to-top: wholly above the top", ScrollType::BottomToTop, {0, 601}, true, false},
      {"bottom-to-top: bottom exactly on the top", ScrollType::BottomToTop, {0, 600}, false, false},
      {"bottom-to-top: top below the top", ScrollType::BottomToTop, {0, 499}, false, true},
      {"bottom-to-top: top exactly on the top", ScrollType::BottomToTop, {0, 500}, false, false},
      {"top-to-bottom: wholly below the bottom", ScrollType::TopToBottom, {0, -101}, true, false},
      {"top-to-bottom: top exactly on the bottom", ScrollType::TopToBottom, {0, -100}, false, false},
      {"top-to-bottom: bottom above the bottom", ScrollType::TopToBottom, {0, 1}, false, true},
      {"left-to-right: wholly left of the left", ScrollType::LeftToRight, {-101, 0}, true, false},
      {"left-to-right: right exactly on the left", ScrollType::LeftToRight, {-100, 0}, false, false},
      {"left-to-right: left right of the left", ScrollType::LeftToRight, {1, 0}, false, true},
      {"right-to-left: wholly right of the right", ScrollType::RightToLeft, {401, 0}, true, false},
      {"right-to-left: left exactly on the right", ScrollType::RightToLeft, {400, 0}, false, false},
      {"right-to-left: right left of the right", ScrollType::RightToLeft, {299, 0}, false, true},
      {"a type outside the four", static_cast<ScrollType>(4), {0, 601}, false, false},
  };
  // Both tests run on each row, so a row also shows that the other answer stays false. The type
  // outside the four uses y 601, which counts as having left for bottom-to-top, and still gets
  // false twice.
  for (const Case& c : cases) {
    Corners node = NodeAt(c.node.x, c.node.y);
    EXPECT_EQ(recycling::FirstNodeHasLeft(c.type, Window(), node), c.left) << c.name;
    EXPECT_EQ(recycling::GapBeforeFirstNode(c.type, Window(), node), c.gap) << c.name;
  }
}

// The moves reorder children and change their rectangles, so unlike the table above they need real
// nodes under a canvas.
class RecyclingRulesMoveTest : public engine::testing::UiFixture {};

TEST_F(RecyclingRulesMoveTest, AMoveReplacesOneNodeOneStepBeyondTheOtherEndAndChangesTheLength) {
  struct Case {
    ScrollType type;
    glm::vec2 step;  // from one node to the next, in the forward direction
  };
  // The y axis points up, so a list that moves upwards places its next node at a lower y, hence
  // the negative step.
  const Case cases[] = {{ScrollType::BottomToTop, {0, -50}},
                        {ScrollType::TopToBottom, {0, 50}},
                        {ScrollType::LeftToRight, {50, 0}},
                        {ScrollType::RightToLeft, {-50, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    engine::Node* content = AddRect(canvasNode, "Content", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {300, 300});
    // N0, N1 and N2 stand at zero, one and two steps, so a move to the end must land on three.
    for (int k = 0; k < 3; ++k) AddRect(content, "N" + std::to_string(k), {0, 1}, {0, 1}, {0, 1}, c.step * float(k), {50, 50});
    // For bottom-to-top, N2 is at y -100, so N0 goes to -150. Child order must change along with
    // the position, because the first and last nodes are found by their place among the children.
    // The content grows by the 50 passed in, from 300 to 350.
    recycling::MoveFirstToEnd(*content, c.type, 50);
    EXPECT_EQ(content->Child(2)->Name(), "N0");
    EXPECT_EQ(content->Child(2)->GetComponent<engine::RectTransform>()->anchoredPosition, c.step * 3.0f);
    EXPECT_FLOAT_EQ(recycling::ContentLength(*content, c.type), 350);
    // The exact reverse: N0 is now last and goes one step before N1, which stands at one step, so
    // it is back at zero and the length is 300 again.
    recycling::MoveLastToStart(*content, c.type, 50);
    EXPECT_EQ(content->Child(0)->Name(), "N0");
    EXPECT_EQ(content->Child(0)->GetComponent<engine::RectTransform>()->anchoredPosition, glm::vec2(0.0f));
    EXPECT_FLOAT_EQ(recycling::ContentLength(*content, c.type), 300);
    engine::World::Get().Destroy(content);
  }
}

}  // namespace
