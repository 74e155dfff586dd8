#pragma once
// The rectangle of a UI element, in pixels at the design resolution: anchors
// (fractions of the parent's rectangle), pivot (fraction of its own), the
// pivot's offset from the anchors, and the size beyond the anchors' span.
// Scale is the node's local scale.
#include <glm/vec2.hpp>

#include "engine/scene/Properties.h"

namespace engine {

class RectTransform : public DeclaredComponent<RectTransform> {
public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f, 0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};

  /// The node's local position as the UI layout last wrote it (maintained by
  /// engine/ui/RectLayout): a move of the node's position made since then is
  /// taken over into anchoredPosition, so position tweens work on UI nodes.
  glm::vec2 layoutPosition{0.0f, 0.0f};
  bool hasLayoutPosition = false;

  /// Size along one axis (0 x, 1 y) keeping the anchors: changes sizeDelta.
  void SetSizeWithCurrentAnchors(int axis, float size, float parentSize);

  /// anchorMin, anchorMax, pivot, anchoredPosition and sizeDelta, each [x, y];
  /// a copy is laid out afresh.
  static const Properties<RectTransform>& Declared();
  std::string TypeName() const override { return "RectTransform"; }
};

}  // namespace engine
