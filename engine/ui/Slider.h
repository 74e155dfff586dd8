#pragma once
// A horizontal slider: a value between min and max, set by pressing or
// dragging along the element or from code. Every change of the value, from
// the pointer or from code, calls the value-changed listeners with the new
// value; letting go of the slider calls the release listeners once with the
// value it was left at.
#include "engine/ui/NodeRef.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"
#include "engine/scene/Properties.h"

namespace engine {

class Slider : public DeclaredComponent<Slider>, public PointerHandler {
public:
  UiEvent<float> onValueChanged;
  /// The press that began on the slider ended (after a drag or a single tap).
  UiEvent<float> onRelease;
  bool interactable = true;
  /// Values are rounded to whole numbers when true.
  bool wholeNumbers = false;
  /// The element whose right edge follows the value (its anchorMax.x is set), optional.
  NodeRef fillRect;
  /// The element centred on the value (its anchors' x are set), optional.
  NodeRef handleRect;

  float MinValue() const { return min_; }
  float MaxValue() const { return max_; }
  /// Changing the range keeps the value inside it (which may change the value).
  void SetMinValue(float value);
  void SetMaxValue(float value);
  float Value() const { return value_; }
  /// Clamps (and rounds); calls the listeners when the value changes.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  /// The value as a fraction 0–1 of the range.
  float NormalizedValue() const;
  void SetNormalizedValue(float fraction);

  bool HandlesPointerDown() const override { return true; }
  bool HandlesDrag() const override { return true; }
  bool DragStartsAtOnce() const override { return true; }
  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

  void Awake() override { UpdateVisuals(); }
  /// interactable, wholeNumbers, minValue, maxValue, fillRect, handleRect
  /// and value (kept within the range, silently); copies have no listeners.
  static const Properties<Slider>& Declared();
  std::string TypeName() const override { return "Slider"; }

private:
  void Set(float value, bool notify);
  void UpdateVisuals();
  void FollowPointer(const PointerEventData& data);
  float min_ = 0.0f;
  float max_ = 1.0f;
  float value_ = 0.0f;
};

}  // namespace engine
