#pragma once
// A recycling list with the same fields, construction and moves as
// ScrollView, rule for rule. No screen builds one.
#include "ui/scroll/ScrollView.h"

class SongScrollList : public ScrollView {
public:
  /// As ScrollView::Create.
  static std::shared_ptr<SongScrollList> Create(engine::Node* trans, float itemPadding, int initCount, int totalCount,
                                                ScrollType scrollType, MoveCallBack callBack);
};
