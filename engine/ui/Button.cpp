#include "engine/ui/Button.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"
#include "engine/ui/Graphic.h"

namespace engine {

std::unique_ptr<Component> Button::Clone() const {
  auto copy = std::make_unique<Button>();
  copy->interactable = interactable;
  copy->normalColor = normalColor;
  copy->pressedColor = pressedColor;
  copy->disabledColor = disabledColor;
  copy->targetGraphic = targetGraphic;
  copy->SetEnabled(Enabled());
  // Listeners belong to the code that added them to this button, not to copies.
  return copy;
}

Graphic* Button::Target() const {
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
  if (Graphic* graphic = Target()) graphic->tint = !interactable ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Button::Deserialize(const nlohmann::json& p) {
  interactable = p.value("interactable", interactable);
  if (auto it = p.find("pressedColor"); it != p.end()) pressedColor = ColorFromJson(*it, pressedColor);
  if (auto it = p.find("normalColor"); it != p.end()) normalColor = ColorFromJson(*it, normalColor);
  if (auto it = p.find("disabledColor"); it != p.end()) disabledColor = ColorFromJson(*it, disabledColor);
  if (auto it = p.find("targetGraphic"); it != p.end() && it->is_string()) targetGraphic.SetPath(it->get<std::string>());
}

}  // namespace engine
