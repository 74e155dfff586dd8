#pragma once
// Item wrappers of the demo list: a ScrollItem binds one item node (its child
// "Button" and the number in its child "Text") to a data id; a HomeScrollItem
// adds a second button, "Button1". A press calls the item callback with the
// button's number (0 or 1) and the id.
#include <functional>

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class ScrollItem {
public:
  using ItemCallBack = std::function<void(int button, int id)>;

  /// Runs UpdateItem(node, id, callBack).
  ScrollItem(engine::Node* node, int id, ItemCallBack callBack);
  virtual ~ScrollItem() = default;
  ScrollItem(const ScrollItem&) = delete;
  ScrollItem& operator=(const ScrollItem&) = delete;

  /// Rebinds to `node` with `id`: shows the id, and the button's only click
  /// listener reports (0, id). The first callback given is kept.
  virtual void UpdateItem(engine::Node* node, int id, ItemCallBack callBack);

  engine::Handle<engine::Node> itemTrans;
  engine::Handle<engine::Button> itemBtn;
  ItemCallBack itemCallBack;
  int id = -1;
  engine::Handle<engine::Text> numText;

protected:
  /// For subclasses whose constructor runs their own UpdateItem.
  ScrollItem() = default;
};

class HomeScrollItem : public ScrollItem {
public:
  /// Runs HomeScrollItem::UpdateItem(node, id, callBack).
  HomeScrollItem(engine::Node* node, int id, ItemCallBack callBack);

  /// The base's binding, then "Button1"'s only click listener reports (1, id).
  void UpdateItem(engine::Node* node, int id, ItemCallBack callBack) override;

  engine::Handle<engine::Button> homeBtn;
};
