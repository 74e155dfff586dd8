#pragma once
// The engine's event-trigger component: receives every pointer event of its
// element (press, release, click, drag start, drag, drag end) through virtual
// hooks, for game components that react to the pointer on elements that are
// not buttons.
#include "engine/ui/PointerEvents.h"
#include "engine/scene/Component.h"

namespace engine {

class EventTrigger : public Component, public PointerHandler {
public:
  bool HandlesPointerDown() const override { return true; }
  bool HandlesClick() const override { return true; }
  bool HandlesDrag() const override { return true; }
  std::string TypeName() const override { return "EventTrigger"; }
};

}  // namespace engine
