#pragma once
// The rectangle of a UI element, in pixels at the design resolution: anchors
// (fractions of the parent's rectangle), pivot (fraction of its own), the
// pivot's offset from the anchors, and the size beyond the anchors' span.
// Scale is the node's local scale.
#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace engine {

class RectTransform : public CloneableComponent<RectTransform> {
public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f, 0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};

  void Deserialize(const nlohmann::json& properties) override;
  std::string TypeName() const override { return "RectTransform"; }
};

}  // namespace engine
