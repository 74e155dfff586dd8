/*
 * Follows one pointer from press to release and calls the handlers concerned. Process feeds Press,
 * Move and Release in that order, so a tap that begins and ends within one frame still gives both
 * events. Press chooses the press and drag targets by searching upwards from the raycast hit;
 * later events go to these stored handles, whatever is under the pointer by then. The handles are
 * resolved again for the calls, because a handler may have changed the scene in between.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <exception>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/Clock.h"
#include "engine/core/DispatchGuard.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/core/ServiceSlot.h"

namespace engine {
namespace {
constexpr std::string_view kPointerHandler = "a pointer handler";

template <class F>
void Dispatch(PointerHandler* handler, F&& call) {
  if (handler == nullptr) return;
  GuardDispatch(kPointerHandler, [&] { call(*handler); });
}
}  // namespace

EventSystem& EventSystem::Get() {
  if (auto* owner = ServiceSlot<EventSystem>::Attached()) return owner->Instance();
  static EventSystem system;
  return system;
}

// The canvas check follows the component loop, so handlers on the canvas's own node are still
// found, but the search doesn't continue into an outer canvas.
Component* FindPointerHandler(Node* node, bool (PointerHandler::*accepts)() const) {
  for (Node* n = node; n != nullptr; n = n->Parent()) {
    for (const auto& component : n->Components()) {
      auto* handler = dynamic_cast<PointerHandler*>(component.get());
      if (handler != nullptr && !component->IsDestroyed() && component->IsActiveAndEnabled() && (handler->*accepts)()) {
        return component.get();
      }
    }
    if (n->GetComponent<Canvas>() != nullptr) break;
  }
  return nullptr;
}

PointerHandler* EventSystem::Handler(const Handle<Component>& component) const {
  Component* c = component.Get();
  // PointerHandler isn't a Component, so the cast goes sideways through the object's actual class.
  return c != nullptr ? dynamic_cast<PointerHandler*>(c) : nullptr;
}

void EventSystem::Reset() {
  pressed_ = dragging_ = eligibleForClick_ = false;
  holdUntil_ = 0.0;
  pressTarget_ = nullptr;
  dragTarget_ = nullptr;
  data_ = PointerEventData();
}

void EventSystem::HoldPresses(float seconds) {
  // A shorter hold can't cut a longer one: with a hold until 12, asking for 0.5 seconds at time 11
  // leaves 12.
  holdUntil_ = std::max(holdUntil_, Clock::Main().RealTime() + static_cast<double>(seconds));
  eligibleForClick_ = false;
}

bool EventSystem::AcceptsPresses() const { return Clock::Main().RealTime() >= holdUntil_; }

void EventSystem::Process() {
  const Input& input = Input::Get();
  // The UI sees the pointer also while the screen is covered: the cover is UI.
  if (input.UiPointerDown()) Press(Canvas::ScreenToCanvas(input.PointerDownPosition()));
  glm::vec2 now = Canvas::ScreenToCanvas(input.PointerPosition());
  if (pressed_ && now != last_) Move(now);
  // The release of a press that was swallowed by a hold is ignored, as pressed_ was never set.
  if (input.UiPointerUp() && pressed_) Release(now);
}

void EventSystem::Press(glm::vec2 p) {
  // A press that arrives before the last one was released ends that one first, so its handlers
  // still get their closing events.
  if (pressed_) Release(last_);
  // Swallowed whole: no element sees the press, its moves or its release.
  if (!AcceptsPresses()) return;
  Node* hit = RaycastUi(p);
  data_ = PointerEventData();
  data_.position = data_.pressPosition = p;
  data_.pressedNode = hit;
  data_.hoveredNode = hit;
  pressed_ = true;
  dragging_ = false;
  eligibleForClick_ = true;
  last_ = p;
  Component* down = FindPointerHandler(hit, &PointerHandler::HandlesPointerDown);
  // Without a press handler the nearest click handler becomes the target. It gets OnPointerUp and
  // OnPointerClick but no OnPointerDown.
  pressTarget_ = down != nullptr ? down : FindPointerHandler(hit, &PointerHandler::HandlesClick);
  dragTarget_ = FindPointerHandler(hit, &PointerHandler::HandlesDrag);
  if (down != nullptr) Dispatch(Handler(pressTarget_), [&](PointerHandler& h) { h.OnPointerDown(data_); });
}

void EventSystem::Move(glm::vec2 p) {
  if (!pressed_) return;
  data_.delta = p - last_;
  data_.position = p;
  data_.hoveredNode = RaycastUi(p);
  last_ = p;
  PointerHandler* drag = Handler(dragTarget_);
  // Distance is measured from where the press began, so small steps add up: moving 4 and then 7
  // pixels the same way starts the drag at 11.
  if (drag != nullptr && !dragging_ &&
      (drag->DragStartsAtOnce() || glm::distance(p, data_.pressPosition) >= kDragThreshold)) {
    dragging_ = true;
    data_.dragging = true;
    Dispatch(drag, [&](PointerHandler& h) { h.OnBeginDrag(data_); });
    // Another handler took the drag: the press is over for the pressed element, and no click follows.
    if (pressTarget_.Get() != dragTarget_.Get()) {
      // Clearing the target afterwards keeps Release from sending a second OnPointerUp.
      Dispatch(Handler(pressTarget_), [&](PointerHandler& h) { h.OnPointerUp(data_); });
      pressTarget_ = nullptr;
      eligibleForClick_ = false;
    }
  }
  // Also runs in the move that began the drag, so OnBeginDrag is followed at once by the first
  // OnDrag.
  if (dragging_) Dispatch(Handler(dragTarget_), [&](PointerHandler& h) { h.OnDrag(data_); });
}

void EventSystem::Release(glm::vec2 p) {
  if (!pressed_) return;
  // Delivers the last stretch of movement first, which may itself start a drag and so cancel the
  // click.
  if (p != last_) Move(p);
  data_.position = p;
  Node* over = RaycastUi(p);
  data_.hoveredNode = over;
  if (Component* press = pressTarget_.Get()) {
    Dispatch(Handler(pressTarget_), [&](PointerHandler& h) { h.OnPointerUp(data_); });
    // The release may be over a different child, as long as the search from there leads to the
    // same component. A target that handles presses but not clicks gets no click, even if an
    // ancestor would take it.
    if (eligibleForClick_ && FindPointerHandler(over, &PointerHandler::HandlesClick) == press) {
      Dispatch(Handler(pressTarget_), [&](PointerHandler& h) { h.OnPointerClick(data_); });
    }
  }
  if (dragging_) {
    data_.dragging = false;
    Dispatch(Handler(dragTarget_), [&](PointerHandler& h) { h.OnEndDrag(data_); });
  }
  // Cleared after the calls above, so IsPressed is still true while handlers receive the closing
  // events.
  pressed_ = dragging_ = eligibleForClick_ = false;
  pressTarget_ = nullptr;
  dragTarget_ = nullptr;
}

}  // namespace engine
