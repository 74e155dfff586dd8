/*
 * Keeps a value inside a range and shows it through the anchors of an optional fill and handle.
 * Pointer input and the value setters end in Set, which limits and stores the value, updates the
 * visuals and then may call listeners. FollowPointer turns a position on the track into a
 * fraction, and NormalizedValue turns the value back into the fraction used for the anchors.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiProperties.h"

namespace engine {

const Properties<Slider>& Slider::Declared() {
  static const Properties<Slider> properties = [] {
    Properties<Slider> p;
    p.Field("interactable", &Slider::interactable)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("minValue", &Slider::min_)
        .Field("maxValue", &Slider::max_);
    NodeRefProperty(p, "fillRect", &Slider::fillRect);
    NodeRefProperty(p, "handleRect", &Slider::handleRect);
    // Added after the range and wholeNumbers because Set limits the value with them. An entry
    // without a value passes the current one through Set again.
    p.Add([](Slider& s, const nlohmann::json& e) { s.Set(e.value("value", s.value_), false); },
          [](Slider& to, const Slider& from) { to.value_ = from.value_; });
    return p;
  }();
  return properties;
}

void Slider::SetMinValue(float value) {
  min_ = value;
  // Even when the value stays the same, its fraction of the new range differs, and Set redraws it.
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
  // std::clamp needs its bounds in order, and the range can be reversed for a moment, as when the
  // minimum is set to 5 while the maximum is still 1.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  float v = std::clamp(value, lo, hi);
  if (wholeNumbers) v = std::round(v);
  bool changed = v != value_;
  value_ = v;
  // Runs before the listeners, so they see anchors that match the new value.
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
  // A track without width has no fraction to compute and would divide by zero.
  if (r.z <= 0.0f) return;
  glm::vec2 local = CanvasToLocal(*track, data.position);
  // On a track from -100 to 100, a local x of 50 gives 0.75, or 7.5 in a range of 0 to 10.
  // Positions beyond the ends are clamped by SetNormalizedValue.
  SetNormalizedValue((local.x - r.x) / r.z);
}

void Slider::OnPointerDown(PointerEventData& data) { FollowPointer(data); }
void Slider::OnDrag(PointerEventData& data) { FollowPointer(data); }
void Slider::OnPointerUp(PointerEventData& data) {
  if (interactable) onRelease.Invoke(value_);
}


}  // namespace engine
