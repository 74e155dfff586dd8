#pragma once
// One row of a SuperScrollView: its node pinned by the top-left corner and
// placed one row height below the previous row.
#include "engine/scene/Node.h"
#include "engine/scene/RectTransform.h"

class SuperItem {
public:
  /// Anchors and pivot of the node's rectangle go to the top-left; the row
  /// sits at (0, −height × index).
  SuperItem(engine::Node* node, int index);

  /// Whether the row's node is active in the scene.
  bool ItemState() const;
  void SetItemState(bool state);
  void UpdateItem() {}

  engine::Handle<engine::RectTransform> rectTrans;
  engine::Handle<engine::Node> itemObj;
  /// The row's height, design pixels.
  float SizeWithPadding = 0.0f;
};
