/*
 * Shows a ScrollList at work: the list calls OnMove once during Create and again after each move,
 * and OnMove binds the items to the children in their current order.
 */
#include "ui/scroll/Test.h"

#include <string>

#include "engine/core/Log.h"

void Test::Start() {
  // The first OnMove runs before scrollList is assigned, so OnMove works from its arguments alone.
  scrollList = ScrollList::Create(GetNode(), "", [this](engine::Node* content, int startIndex) { OnMove(content, startIndex); });
}

void Test::OnMove(engine::Node* content, int startIndex) {
  for (std::size_t k = 0; k < content->ChildCount(); ++k) {
    int id = startIndex + static_cast<int>(k);
    if (k < items.size()) {
      // Items belong to positions, not nodes: after one forward move, item 0 takes over the node
      // that item 1 had, with id 1.
      items[k]->UpdateItem(content->Child(k), id, &Test::OnItemClick);
    } else {
      items.push_back(std::make_unique<HomeScrollItem>(content->Child(k), id, &Test::OnItemClick));
    }
  }
}

void Test::OnItemClick(int button, int id) { engine::Log::Error(std::to_string(button) + "  " + std::to_string(id)); }
