#pragma once
// Turns the engine's pointer events on a UI element into plain callback
// fields, for elements that are not buttons (the song list's disc, the HUD's
// tap-to-start area). A field that is not set ignores its event.
#include "engine/core/Callback.h"
#include "engine/scene/Node.h"
#include "engine/ui/EventTrigger.h"

class EventTriggerListener : public engine::EventTrigger {
public:
  using PointerEvent = engine::Callback<engine::PointerEventData&>;

  PointerEvent OnEventPointerDown;
  PointerEvent OnEventPointClick;
  PointerEvent OnEventBeginDrag;
  PointerEvent OnEventDrag;
  PointerEvent OnEventEndDrag;

  /// The listener already on `node`, or a new one attached to it.
  static EventTriggerListener* Get(engine::Node* node);

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerClick(engine::PointerEventData& data) override;
  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

  /// Copies start with no callbacks: they belong to whoever set them on the original.
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<EventTriggerListener>(); }
  std::string TypeName() const override { return "EventTriggerListener"; }
};
