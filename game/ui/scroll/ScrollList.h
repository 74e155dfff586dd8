#pragma once
// The demo's recycling list: a horizontal list with a fixed item step of 200
// whose content keeps its authored length at the start. Forward moves have no
// upper bound; a backward move needs the content to be at least 1500 design
// pixels long after it (1200 for a vertical list).
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/ScrollRect.h"
#include "ui/scroll/RecyclingRules.h"
#include "ui/scroll/ScrollType.h"

class ScrollList {
public:
  using MoveCallBack = std::function<void(engine::Node* content, int startIndex)>;
  /// A row moves back to the start only while the content, less one padding,
  /// is at least this long: design pixels along a vertical or a horizontal list.
  static constexpr float kVerticalMinLength = 1200.0f;
  static constexpr float kHorizontalMinLength = 1500.0f;

  /// Binds to the scroll area on `trans` and calls `callBack(content, 0)`.
  /// `path` (an item layout) is not used. Nullptr without a scroll area.
  static std::shared_ptr<ScrollList> Create(engine::Node* trans, const std::string& path, MoveCallBack callBack);

  void OnValueChanged();

  engine::Handle<engine::Node> scrollTrans;
  engine::Handle<engine::Node> contentTrans;
  engine::Handle<engine::ScrollRect> scrollRect;
  recycling::Corners rectCorners{};
  recycling::Corners childCorners{};
  float itemPadding = 200.0f;
  ScrollType scrollType = ScrollType::LeftToRight;
  /// Not read.
  int itemCount = 10;
  int startIndex = 0;
  MoveCallBack moveCallBack;

private:
  ScrollList() = default;
};
