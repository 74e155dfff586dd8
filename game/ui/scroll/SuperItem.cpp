/*
 * Lays a row out from its index at construction and later switches its node on or off. A node
 * without a rectangle is still held, but is not placed and keeps a height of 0.
 */
#include "ui/scroll/SuperItem.h"

#include "engine/ui/RectLayout.h"

SuperItem::SuperItem(engine::Node* node, int index) : itemObj(node) {
  engine::RectTransform* rect = node != nullptr ? node->GetComponent<engine::RectTransform>() : nullptr;
  rectTrans = rect;
  if (rect == nullptr) return;
  rect->anchorMin = glm::vec2(0.0f, 1.0f);
  rect->anchorMax = glm::vec2(0.0f, 1.0f);
  rect->pivot = glm::vec2(0.0f, 1.0f);
  SizeWithPadding = engine::RectSize(*node).y;
  // Row 2 with a height of 280 goes to y -560; row 0 touches the top.
  rect->anchoredPosition = glm::vec2(0.0f, -SizeWithPadding * static_cast<float>(index));
}

bool SuperItem::ItemState() const {
  engine::Node* node = itemObj.Get();
  return node != nullptr && node->ActiveInHierarchy();
}

void SuperItem::SetItemState(bool state) {
  if (engine::Node* node = itemObj.Get()) node->SetActive(state);
}
