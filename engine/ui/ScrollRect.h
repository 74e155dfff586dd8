#pragma once
// A scroll area: dragging moves its content rectangle inside the viewport;
// released, the content keeps moving with decaying speed (inertia) and springs
// back when pulled past an end (elastic). Every frame in which the content
// moved (or its or the viewport's bounds changed) calls the value-changed
// listeners with the normalised position.
#include <glm/vec2.hpp>

#include "engine/ui/NodeRef.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"
#include "engine/scene/Properties.h"

namespace engine {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public DeclaredComponent<ScrollRect>, public PointerHandler {
public:
  /// The moving rectangle (a child of the viewport).
  NodeRef content;
  /// The visible window; the scroll area's own node when unset.
  NodeRef viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  /// Seconds the spring takes to pull overshooting content back.
  float elasticity = 0.1f;
  bool inertia = true;
  /// Fraction of the speed kept after one second.
  float decelerationRate = 0.135f;
  /// Clips the content to the viewport when the viewport is the scroll area's own node.
  bool clip = true;
  /// Design pixels per second.
  glm::vec2 velocity{0.0f};
  UiEvent<glm::vec2> onValueChanged;

  Node* Content() const { return content.Resolve(GetNode()); }
  Node* Viewport() const;
  /// 0–1 per axis: 0 the content's left / bottom end at the viewport's, 1 the other end.
  glm::vec2 NormalizedPosition() const;
  void SetNormalizedPosition(glm::vec2 position);
  void StopMovement() { velocity = glm::vec2(0.0f); }
  bool IsDragging() const { return dragging_; }

  bool HandlesDrag() const override { return true; }
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;

  /// Inertia, the elastic spring and the value-changed event, with `seconds` of real time.
  void Step(float seconds);
  void LateUpdate() override;
  /// content, viewport, the two axes, movementType, elasticity, inertia,
  /// decelerationRate and clip; a copy starts still, its listeners none.
  static const Properties<ScrollRect>& Declared();
  std::string TypeName() const override { return "ScrollRect"; }

private:
  struct Bounds {
    glm::vec2 min{0.0f}, max{0.0f};
    bool operator==(const Bounds&) const = default;
  };
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;
  glm::vec2 CalculateOffset(glm::vec2 delta) const;
  glm::vec2 ContentPosition() const;
  void SetContentPosition(glm::vec2 position);

  bool dragging_ = false;
  glm::vec2 pointerStart_{0.0f};
  glm::vec2 contentStart_{0.0f};
  bool hasPrevious_ = false;
  glm::vec2 prevPosition_{0.0f};
  Bounds prevView_, prevContent_;
};

}  // namespace engine
