/*
 * Forwards each pointer event to the callback field of the same kind, testing the field first
 * because calling an empty one is not an option here.
 */
#include "core/EventTriggerListener.h"

// Callers asking for the same node share one listener, so assigning a field replaces the callback
// set earlier.
EventTriggerListener* EventTriggerListener::Get(engine::Node* node) {
  if (auto* existing = node->GetComponent<EventTriggerListener>()) return existing;
  return node->AddComponent<EventTriggerListener>();
}

void EventTriggerListener::OnPointerDown(engine::PointerEventData& data) {
  if (OnEventPointerDown) OnEventPointerDown(data);
}

void EventTriggerListener::OnPointerClick(engine::PointerEventData& data) {
  if (OnEventPointClick) OnEventPointClick(data);
}

void EventTriggerListener::OnBeginDrag(engine::PointerEventData& data) {
  if (OnEventBeginDrag) OnEventBeginDrag(data);
}

void EventTriggerListener::OnDrag(engine::PointerEventData& data) {
  if (OnEventDrag) OnEventDrag(data);
}

void EventTriggerListener::OnEndDrag(engine::PointerEventData& data) {
  if (OnEventEndDrag) OnEventEndDrag(data);
}
