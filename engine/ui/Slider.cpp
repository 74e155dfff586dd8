#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/RectLayout.h"

namespace engine {

std::unique_ptr<Component> Slider::Clone() const {
  auto copy = std::make_unique<Slider>();
  copy->interactable = interactable;
  copy->wholeNumbers = wholeNumbers;
  copy->fillRect = fillRect;
  copy->handleRect = handleRect;
  copy->min_ = min_;
  copy->max_ = max_;
  copy->value_ = value_;
  copy->SetEnabled(Enabled());
  return copy;
}

void Slider::SetMinValue(float value) {
  min_ = value;
  Set(value_, true);
}

void Slider::SetMaxValue(float value) {
  max_ = value;
  Set(value_, true);
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

float Slider::NormalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }
void Slider::SetNormalizedValue(float fraction) { SetValue(min_ + (max_ - min_) * std::clamp(fraction, 0.0f, 1.0f)); }

void Slider::Set(float value, bool notify) {
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  float v = std::clamp(value, lo, hi);
  if (wholeNumbers) v = std::round(v);
  bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  float f = NormalizedValue();
  if (Node* fill = fillRect.Resolve(GetNode())) {
    if (auto* rect = fill->GetComponent<RectTransform>()) {
      rect->anchorMin.x = 0.0f;
      rect->anchorMax.x = f;
    }
  }
  if (Node* handle = handleRect.Resolve(GetNode())) {
    if (auto* rect = handle->GetComponent<RectTransform>()) rect->anchorMin.x = rect->anchorMax.x = f;
  }
}

void Slider::FollowPointer(const PointerEventData& data) {
  if (!interactable || GetNode() == nullptr) return;
  // The track is the handle's (or fill's) parent when there is one: its ends are the range's ends.
  Node* track = GetNode();
  if (Node* handle = handleRect.Resolve(GetNode()); handle != nullptr && handle->Parent() != nullptr) {
    track = handle->Parent();
  } else if (Node* fill = fillRect.Resolve(GetNode()); fill != nullptr && fill->Parent() != nullptr) {
    track = fill->Parent();
  }
  glm::vec4 r = LocalRect(*track);
  if (r.z <= 0.0f) return;
  glm::vec2 local = CanvasToLocal(*track, data.position);
  SetNormalizedValue((local.x - r.x) / r.z);
}

void Slider::OnPointerDown(PointerEventData& data) { FollowPointer(data); }
void Slider::OnDrag(PointerEventData& data) { FollowPointer(data); }
void Slider::OnPointerUp(PointerEventData& data) {
  if (interactable) onRelease.Invoke(value_);
}

void Slider::Deserialize(const nlohmann::json& p) {
  interactable = p.value("interactable", interactable);
  wholeNumbers = p.value("wholeNumbers", wholeNumbers);
  min_ = p.value("minValue", min_);
  max_ = p.value("maxValue", max_);
  if (auto it = p.find("fillRect"); it != p.end() && it->is_string()) fillRect.SetPath(it->get<std::string>());
  if (auto it = p.find("handleRect"); it != p.end() && it->is_string()) handleRect.SetPath(it->get<std::string>());
  Set(p.value("value", value_), false);
}

}  // namespace engine
