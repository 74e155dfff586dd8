/*
 * Decides from two sets of corners whether a recycling list has to move a node, and carries a move
 * out by reordering one child, re-placing it and changing the content's length. A list's
 * value-changed handler reads the corners, tests forward and then backward, and makes at most one
 * move. Nothing is remembered here: the lists keep the corners, the padding and the start index.
 * Callers first check that the content has a child, because child 0 is used unchecked.
 */
#include "ui/scroll/RecyclingRules.h"

#include <glm/vec2.hpp>

#include "engine/scene/RectTransform.h"
#include "engine/ui/RectLayout.h"

namespace recycling {
namespace {

// Indices into Corners, in the order ReadCorners fills the window's array; an unscoped enum, so
// they index without a cast.
enum Corner { kBottomLeft = 0, kTopLeft = 1, kTopRight = 2, kBottomRight = 3 };

// One step in the forward placement direction.
glm::vec2 ForwardStep(ScrollType type, float itemPadding) {
  // Local y grows upwards, so a list whose content moves up places its next item lower: with a
  // padding of 280, BottomToTop steps by (0, -280).
  switch (type) {
    case ScrollType::BottomToTop: return {0.0f, -itemPadding};
    case ScrollType::TopToBottom: return {0.0f, itemPadding};
    case ScrollType::LeftToRight: return {itemPadding, 0.0f};
    case ScrollType::RightToLeft: return {-itemPadding, 0.0f};
  }
  return {0.0f, 0.0f};
}

engine::RectTransform* RectOf(engine::Node* node) { return node != nullptr ? node->GetComponent<engine::RectTransform>() : nullptr; }

}  // namespace

bool IsVertical(ScrollType type) { return type == ScrollType::BottomToTop || type == ScrollType::TopToBottom; }

void ReadCorners(const engine::Node& window, const engine::Node& content, Corners& rectCorners, Corners& childCorners) {
  // x and y are the bottom-left corner, z and w the width and height: (-300, -400, 600, 800) has
  // its top-right corner at (300, 400).
  glm::vec4 r = engine::LocalRect(window);
  rectCorners = {glm::vec3(r.x, r.y, 0.0f), glm::vec3(r.x, r.y + r.w, 0.0f), glm::vec3(r.x + r.z, r.y + r.w, 0.0f),
                 glm::vec3(r.x + r.z, r.y, 0.0f)};
  childCorners = engine::CornersIn(*content.Child(0), window);
}

bool FirstNodeHasLeft(ScrollType type, const Corners& rect, const Corners& child) {
  switch (type) {
    // With the window's top at 400, a node whose bottom is at 400 stays; at 401 it has left.
    case ScrollType::BottomToTop: return child[kBottomLeft].y > rect[kTopLeft].y;
    case ScrollType::TopToBottom: return child[kTopLeft].y < rect[kBottomLeft].y;
    case ScrollType::LeftToRight: return child[kTopRight].x < rect[kBottomLeft].x;
    case ScrollType::RightToLeft: return child[kBottomLeft].x > rect[kTopRight].x;
  }
  return false;
}

bool GapBeforeFirstNode(ScrollType type, const Corners& rect, const Corners& child) {
  switch (type) {
    case ScrollType::BottomToTop: return child[kTopLeft].y < rect[kTopLeft].y;
    case ScrollType::TopToBottom: return child[kBottomLeft].y > rect[kBottomLeft].y;
    case ScrollType::LeftToRight: return child[kBottomLeft].x > rect[kBottomLeft].x;
    case ScrollType::RightToLeft: return child[kTopRight].x < rect[kTopRight].x;
  }
  return false;
}

float ContentLength(const engine::Node& content, ScrollType type) {
  const auto* rect = content.GetComponent<engine::RectTransform>();
  if (rect == nullptr) return 0.0f;
  return IsVertical(type) ? rect->sizeDelta.y : rect->sizeDelta.x;
}

void SetContentLength(engine::Node& content, ScrollType type, float length) {
  auto* rect = content.GetComponent<engine::RectTransform>();
  if (rect == nullptr) return;
  (IsVertical(type) ? rect->sizeDelta.y : rect->sizeDelta.x) = length;
}

void MoveFirstToEnd(engine::Node& content, ScrollType type, float itemPadding) {
  // Both nodes are looked up before the reorder, which changes what the child indices mean.
  engine::Node* last = content.Child(content.ChildCount() - 1);
  engine::Node* first = content.Child(0);
  engine::RectTransform* lastRect = RectOf(last);
  engine::RectTransform* firstRect = RectOf(first);
  first->SetAsLastSibling();
  if (lastRect != nullptr && firstRect != nullptr) {
    // LeftToRight with a padding of 200 and the old last node at x 800 puts this node at 1000. If
    // either rectangle is missing, the order and the length still change.
    firstRect->anchoredPosition = lastRect->anchoredPosition + ForwardStep(type, itemPadding);
  }
  SetContentLength(content, type, ContentLength(content, type) + itemPadding);
}

void MoveLastToStart(engine::Node& content, ScrollType type, float itemPadding) {
  engine::Node* first = content.Child(0);
  engine::Node* last = content.Child(content.ChildCount() - 1);
  engine::RectTransform* firstRect = RectOf(first);
  engine::RectTransform* lastRect = RectOf(last);
  last->SetAsFirstSibling();
  if (lastRect != nullptr && firstRect != nullptr) {
    // BottomToTop with a padding of 280 and the old first node at y -280 gives -280 - (-280), so
    // this node lands at 0.
    lastRect->anchoredPosition = firstRect->anchoredPosition - ForwardStep(type, itemPadding);
  }
  SetContentLength(content, type, ContentLength(content, type) - itemPadding);
}

}  // namespace recycling
