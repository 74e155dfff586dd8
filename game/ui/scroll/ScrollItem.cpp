/*
 * Connects item nodes to data ids by looking up named children, writing the id as text and
 * installing click listeners that call back with a button number and the id. An item can be
 * rebound to another node at any time, and a missing child just leaves its part out. The listeners
 * hold a plain pointer to the item, so it must outlive the presses.
 */
#include "ui/scroll/ScrollItem.h"

#include <string>

namespace {
template <class T>
T* ChildComponent(engine::Node* node, const char* child) {
  engine::Node* found = node != nullptr ? node->Find(child) : nullptr;
  return found != nullptr ? found->GetComponent<T>() : nullptr;
}
}  // namespace

ScrollItem::ScrollItem(engine::Node* node, int id, ItemCallBack callBack) { ScrollItem::UpdateItem(node, id, std::move(callBack)); }

void ScrollItem::UpdateItem(engine::Node* node, int newId, ItemCallBack callBack) {
  id = newId;
  if (!itemCallBack) itemCallBack = std::move(callBack);
  itemTrans = node;
  itemBtn = ChildComponent<engine::Button>(node, "Button");
  numText = ChildComponent<engine::Text>(node, "Text");
  if (engine::Text* text = numText.Get()) text->text = std::to_string(id);
  if (engine::Button* button = itemBtn.Get()) {
    // The node may have been bound to another item before a move; without this, one press would
    // report both ids.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([this] {
      // The id is read at the time of the press, so it is the one bound last.
      if (itemCallBack) itemCallBack(0, id);
    });
  }
}

// The base's default constructor binds nothing, so the base binding runs just once, inside this
// UpdateItem.
HomeScrollItem::HomeScrollItem(engine::Node* node, int id, ItemCallBack callBack) { UpdateItem(node, id, std::move(callBack)); }

void HomeScrollItem::UpdateItem(engine::Node* node, int newId, ItemCallBack callBack) {
  ScrollItem::UpdateItem(node, newId, std::move(callBack));
  homeBtn = ChildComponent<engine::Button>(node, "Button1");
  if (engine::Button* button = homeBtn.Get()) {
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([this] {
      if (itemCallBack) itemCallBack(1, id);
    });
  }
}
