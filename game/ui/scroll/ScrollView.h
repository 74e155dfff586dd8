#pragma once
// A recycling list: a small, fixed set of authored item nodes inside a scroll
// area stands for a long list. When the first node has left the window at the
// leading edge it moves to the other end, the content grows by one item step
// and the owner's callback refills every node from the new first data index;
// scrolling back reverses it. At most one node moves per value-changed event
// of the scroll area; nothing is created or destroyed while scrolling.
//
// The list is kept alive by the scroll area's value-changed listener: the
// owner need not keep the pointer Create returns.
#include <functional>
#include <memory>

#include "engine/scene/Node.h"
#include "engine/ui/ScrollRect.h"
#include "ui/scroll/RecyclingRules.h"
#include "ui/scroll/ScrollType.h"

class ScrollView {
public:
  /// Refills every child of the content: child k shows data index startIndex + k.
  using MoveCallBack = std::function<void(engine::Node* content, int startIndex)>;

  /// Binds to the scroll area on `trans` (its content holds exactly `initCount`
  /// item nodes, `itemPadding` design pixels apart), sets the content's length
  /// to (initCount + 1) × itemPadding and calls `callBack(content, 0)` once.
  /// `totalCount` is the number of data entries. Nullptr when `trans` has no
  /// scroll area with a content holding item nodes.
  static std::shared_ptr<ScrollView> Create(engine::Node* trans, float itemPadding, int initCount, int totalCount,
                                            ScrollType scrollType, MoveCallBack callBack);

  /// Fills the nodes of `content` for data entries startIndex … with `bind(k,
  /// node, dataIndex)`; a node past the last of `dataCount` entries is hidden
  /// instead of bound (and shown again once it has an entry).
  static void BindItems(engine::Node* content, int startIndex, int dataCount,
                        const std::function<void(int k, engine::Node* node, int dataIndex)>& bind);

  virtual ~ScrollView() = default;

  /// One value-changed event of the scroll area: at most one node moves.
  void OnValueChanged();

  engine::Handle<engine::Node> scrollTrans;
  engine::Handle<engine::Node> contentTrans;
  engine::Handle<engine::ScrollRect> scrollRect;
  recycling::Corners rectCorners{};
  recycling::Corners childCorners{};
  /// The item step in design pixels.
  float itemPadding = 200.0f;
  /// The content's length at construction.
  float initHeight = 0.0f;
  /// The data index shown by the first item node.
  int startIndex = 0;
  MoveCallBack moveCallBack;
  ScrollType scrollType = ScrollType::BottomToTop;
  /// The largest value startIndex may reach: the entries minus the nodes.
  int totalCount = 0;

protected:
  ScrollView() = default;
  /// Construction steps 1–5 on a new list; false when there is no scroll area to bind to.
  bool Bind(engine::Node* trans, float padding, int initCount, int total, ScrollType type, MoveCallBack callBack);
  static void Subscribe(const std::shared_ptr<ScrollView>& list);
};
