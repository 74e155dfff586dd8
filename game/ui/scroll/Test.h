#pragma once
// The scroll-list demo component: builds a ScrollList on its own node (a
// horizontal scroll area), binds every content child to a HomeScrollItem with
// id startIndex + child index, and logs each press as an error line
// "<button>  <id>" (button 0 "Button", 1 "Button1"). Layouts/ScrollTest.
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "ui/scroll/ScrollItem.h"
#include "ui/scroll/ScrollList.h"

class Test : public engine::Component {
public:
  void Start() override;
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<Test>(); }
  std::string TypeName() const override { return "Test"; }

  /// The list, as long as this component lives.
  std::shared_ptr<ScrollList> scrollList;
  /// One item per content child, by position.
  std::vector<std::unique_ptr<HomeScrollItem>> items;

private:
  void OnMove(engine::Node* content, int startIndex);
  static void OnItemClick(int button, int id);
};
