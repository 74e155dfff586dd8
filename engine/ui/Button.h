#pragma once
// A button: a click (press and release on it without dragging something else)
// calls its click listeners; while held its graphic shows the pressed colour.
#include "engine/render/Color.h"
#include "engine/ui/NodeRef.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"
#include "engine/scene/Properties.h"

namespace engine {

class Graphic;

class Button : public DeclaredComponent<Button>, public PointerHandler {
public:
  UiEvent<> onClick;
  /// A button that is not interactable ignores the pointer and shows the disabled colour.
  bool interactable = true;
  Color normalColor{1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  /// The graphic that shows the look (the Image or Text on the button's node when unset).
  NodeRef targetGraphic;

  bool IsPressed() const { return pressed_; }

  bool HandlesPointerDown() const override { return true; }
  bool HandlesClick() const override { return true; }
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerClick(PointerEventData& data) override;

  void LateUpdate() override;
  /// interactable, the three colours and targetGraphic; listeners belong to
  /// the code that added them, so copies have none.
  static const Properties<Button>& Declared();
  std::string TypeName() const override { return "Button"; }

private:
  Graphic* Target() const;
  bool pressed_ = false;
};

}  // namespace engine
