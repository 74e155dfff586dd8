#pragma once
// Turns the primary pointer into UI events, once a frame after the input
// state is read. A press goes to the element under the pointer: the nearest
// handler of presses at or above it gets OnPointerDown; the nearest handler
// of drags gets the drag once the pointer has moved kDragThreshold design
// pixels (at once for handlers that ask); a release gives OnPointerUp and,
// when the press's handler also handles clicks at the release point and no
// other handler took the drag, OnPointerClick; then OnEndDrag.
#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Services;

class EventSystem {
public:
  static constexpr float kDragThreshold = 10.0f;

  static EventSystem& Get();

  /// Reads Input's primary pointer for this frame and sends the events.
  void Process();
  /// The same with explicit canvas-space positions (tests and scripts).
  void Press(glm::vec2 canvasPoint);
  void Move(glm::vec2 canvasPoint);
  void Release(glm::vec2 canvasPoint);
  bool IsPressed() const { return pressed_; }
  /// Forgets a press in progress and any hold.
  void Reset();
  /// Takes no new press for `seconds` of real time (a screen opening or
  /// closing): the second tap of a double tap must not reach what the first
  /// one revealed. A press in progress ends without its click, so the tap that
  /// changed the screens is spent on it.
  void HoldPresses(float seconds);
  /// False while a hold lasts.
  bool AcceptsPresses() const;

private:
  // Owned by the app's services, which build and tear it down in their order.
  friend class Services;
  EventSystem() = default;
  PointerHandler* Handler(const Handle<Component>& component) const;

  bool pressed_ = false;
  bool dragging_ = false;
  bool eligibleForClick_ = false;
  double holdUntil_ = 0.0;  // real seconds of the main clock
  glm::vec2 last_{0.0f};
  PointerEventData data_;
  Handle<Component> pressTarget_;
  Handle<Component> dragTarget_;
};

/// The nearest component at or above `node` whose handler accepts `accepts`, or nullptr.
Component* FindPointerHandler(Node* node, bool (PointerHandler::*accepts)() const);

}  // namespace engine
