/*
 * Pointer events only set a pressed flag or invoke the listeners; LateUpdate turns the current
 * state into a tint every time it runs, so changed colours or interactability need no
 * notification.
 */
#include "engine/ui/Button.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiProperties.h"

namespace engine {

const Properties<Button>& Button::Declared() {
  static const Properties<Button> properties = [] {
    Properties<Button> p;
    p.Field("interactable", &Button::interactable);
    ColorProperty(p, "pressedColor", &Button::pressedColor);
    ColorProperty(p, "normalColor", &Button::normalColor);
    ColorProperty(p, "disabledColor", &Button::disabledColor);
    NodeRefProperty(p, "targetGraphic", &Button::targetGraphic);
    return p;
  }();
  return properties;
}

Graphic* Button::Target() const {
  // A reference that resolves to a node without a Graphic yields null; the button's own node is
  // not tried then.
  if (Node* node = targetGraphic.Resolve(GetNode())) return node->GetComponent<Graphic>();
  return GetNode() != nullptr ? GetNode()->GetComponent<Graphic>() : nullptr;
}

void Button::OnPointerDown(PointerEventData&) {
  if (interactable) pressed_ = true;
}

void Button::OnPointerUp(PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(PointerEventData&) {
  if (interactable && IsActiveAndEnabled()) onClick.Invoke();
}

void Button::LateUpdate() {
  // Disabled wins over pressed, since interactable can be cleared while the button is held.
  if (Graphic* graphic = Target()) graphic->tint = !interactable ? disabledColor : pressed_ ? pressedColor : normalColor;
}


}  // namespace engine
