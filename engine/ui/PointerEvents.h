#pragma once
// Pointer events on UI elements. A component that implements PointerHandler
// receives the events it says it handles; the event system finds it by
// walking up from the element under the pointer to the canvas.
#include <glm/vec2.hpp>

#include "engine/scene/Object.h"

namespace engine {

class Node;

/// What a handler is told about the pointer (canvas coordinates, design pixels).
struct PointerEventData {
  int pointerId = 0;
  /// Where the pointer is now.
  glm::vec2 position{0.0f};
  /// Movement since the previous event.
  glm::vec2 delta{0.0f};
  /// Where the press began.
  glm::vec2 pressPosition{0.0f};
  /// The element under the pointer when the press began.
  Handle<Node> pressedNode;
  /// The element under the pointer now.
  Handle<Node> hoveredNode;
  bool dragging = false;
};

class PointerHandler {
public:
  virtual ~PointerHandler() = default;

  virtual bool HandlesPointerDown() const { return false; }
  virtual bool HandlesClick() const { return false; }
  virtual bool HandlesDrag() const { return false; }
  /// Drags start at once instead of after the pointer moves a few pixels.
  virtual bool DragStartsAtOnce() const { return false; }

  virtual void OnPointerDown(PointerEventData& data) {}
  virtual void OnPointerUp(PointerEventData& data) {}
  virtual void OnPointerClick(PointerEventData& data) {}
  virtual void OnBeginDrag(PointerEventData& data) {}
  virtual void OnDrag(PointerEventData& data) {}
  virtual void OnEndDrag(PointerEventData& data) {}
};

}  // namespace engine
