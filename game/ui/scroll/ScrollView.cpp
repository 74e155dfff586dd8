/*
 * Lets a few item nodes stand for a long list by moving one from end to end as the scroll area
 * reports changes. Bind must succeed before Subscribe, which uses the scroll area unchecked, and
 * the first callback comes last, when the fields are set. From then on, events drive the moves,
 * and the callback can use BindItems to refill the nodes.
 */
#include "ui/scroll/ScrollView.h"

std::shared_ptr<ScrollView> ScrollView::Create(engine::Node* trans, float itemPadding, int initCount, int totalCount,
                                               ScrollType scrollType, MoveCallBack callBack) {
  std::shared_ptr<ScrollView> list(new ScrollView());
  if (!list->Bind(trans, itemPadding, initCount, totalCount, scrollType, std::move(callBack))) return nullptr;
  Subscribe(list);
  if (list->moveCallBack) list->moveCallBack(list->contentTrans.Get(), 0);
  return list;
}

bool ScrollView::Bind(engine::Node* trans, float padding, int initCount, int total, ScrollType type, MoveCallBack callBack) {
  engine::ScrollRect* rect = trans != nullptr ? trans->GetComponent<engine::ScrollRect>() : nullptr;
  engine::Node* content = rect != nullptr ? rect->Content() : nullptr;
  if (content == nullptr || content->ChildCount() == 0) return false;
  scrollTrans = trans;
  scrollRect = rect;
  contentTrans = content;
  scrollType = type;
  // 20 entries on 6 nodes leave 14 forward moves. With no more entries than nodes the result is
  // zero or negative, and the list never moves forward.
  totalCount = total - initCount;
  itemPadding = padding;
  initHeight = static_cast<float>(initCount + 1) * itemPadding;
  recycling::SetContentLength(*content, scrollType, initHeight);
  moveCallBack = std::move(callBack);
  return true;
}

// Static with a shared pointer because the listener has to own a share of the list, which a plain
// `this` could not give it.
void ScrollView::Subscribe(const std::shared_ptr<ScrollView>& list) {
  list->scrollRect->onValueChanged.AddListener([list](glm::vec2) { list->OnValueChanged(); });
}

void ScrollView::OnValueChanged() {
  engine::Node* window = scrollTrans.Get();
  engine::Node* content = contentTrans.Get();
  if (window == nullptr || content == nullptr || content->ChildCount() == 0) return;
  recycling::ReadCorners(*window, *content, rectCorners, childCorners);
  if (recycling::FirstNodeHasLeft(scrollType, rectCorners, childCorners) && startIndex < totalCount) {
    ++startIndex;
    recycling::MoveFirstToEnd(*content, scrollType, itemPadding);
    if (moveCallBack) moveCallBack(content, startIndex);
  } else if (recycling::GapBeforeFirstNode(scrollType, rectCorners, childCorners) &&
             recycling::ContentLength(*content, scrollType) - itemPadding >= initHeight) {
    --startIndex;
    recycling::MoveLastToStart(*content, scrollType, itemPadding);
    if (moveCallBack) moveCallBack(content, startIndex);
  }
}

void ScrollView::BindItems(engine::Node* content, int startIndex, int dataCount,
                           const std::function<void(int k, engine::Node* node, int dataIndex)>& bind) {
  if (content == nullptr) return;
  for (std::size_t k = 0; k < content->ChildCount(); ++k) {
    engine::Node* node = content->Child(k);
    int dataIndex = startIndex + static_cast<int>(k);
    bool hasEntry = dataIndex >= 0 && dataIndex < dataCount;
    // From startIndex 8 with 10 entries and 4 nodes, entries 8 and 9 are bound and the other two
    // nodes are hidden. The node is already active when `bind` runs.
    node->SetActive(hasEntry);
    if (hasEntry && bind) bind(static_cast<int>(k), node, dataIndex);
  }
}
