/*
 * Ties a list to a scroll area and moves one item node per value-changed event, then has the
 * callback refill the nodes. Create checks the scroll area, subscribes and makes the first
 * callback before it returns, so a callback must not rely on the caller already holding the
 * pointer.
 */
#include "ui/scroll/ScrollList.h"

std::shared_ptr<ScrollList> ScrollList::Create(engine::Node* trans, const std::string& path, MoveCallBack callBack) {
  engine::ScrollRect* rect = trans != nullptr ? trans->GetComponent<engine::ScrollRect>() : nullptr;
  engine::Node* content = rect != nullptr ? rect->Content() : nullptr;
  if (content == nullptr || content->ChildCount() == 0) return nullptr;
  std::shared_ptr<ScrollList> list(new ScrollList());
  list->scrollTrans = trans;
  list->scrollRect = rect;
  list->contentTrans = content;
  list->moveCallBack = std::move(callBack);
  // The listener's copy of the shared pointer keeps the list alive as long as the listener exists.
  rect->onValueChanged.AddListener([list](glm::vec2) { list->OnValueChanged(); });
  if (list->moveCallBack) list->moveCallBack(content, 0);
  return list;
}

void ScrollList::OnValueChanged() {
  engine::Node* window = scrollTrans.Get();
  engine::Node* content = contentTrans.Get();
  if (window == nullptr || content == nullptr || content->ChildCount() == 0) return;
  recycling::ReadCorners(*window, *content, rectCorners, childCorners);
  float minLength = recycling::IsVertical(scrollType) ? kVerticalMinLength : kHorizontalMinLength;
  if (recycling::FirstNodeHasLeft(scrollType, rectCorners, childCorners)) {
    ++startIndex;
    recycling::MoveFirstToEnd(*content, scrollType, itemPadding);
    // Called after the reorder, so the callback sees child 0 as the node for startIndex.
    if (moveCallBack) moveCallBack(content, startIndex);
  } else if (recycling::GapBeforeFirstNode(scrollType, rectCorners, childCorners) &&
             recycling::ContentLength(*content, scrollType) - itemPadding >= minLength) {
    --startIndex;
    recycling::MoveLastToStart(*content, scrollType, itemPadding);
    if (moveCallBack) moveCallBack(content, startIndex);
  }
}
