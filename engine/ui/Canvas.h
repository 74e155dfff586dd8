#pragma once
// The root of a UI tree. Its children are laid out at the design resolution
// 720 × 1560 and the whole is scaled to the screen so that the design area is
// always fully visible; the canvas grows along the other axis to fill the rest
// of the screen. Canvas coordinates: design pixels from the screen's
// bottom-left corner.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/Properties.h"

namespace engine {

class Canvas : public DeclaredComponent<Canvas> {
public:
  static constexpr glm::vec2 kDesignSize{720.0f, 1560.0f};

  Canvas();
  Canvas(const Canvas& other);
  ~Canvas() override;

  /// Canvases with a higher order draw later (on top) and are hit first.
  int sortingOrder = 0;

  /// Screen pixels per design pixel for a screen of `screen` pixels.
  static float ScaleFor(glm::vec2 screen);
  /// The canvas size in design pixels for a screen of `screen` pixels (at
  /// least 720 × 1560 on both axes, exactly that on one of them).
  static glm::vec2 SizeFor(glm::vec2 screen);
  /// The same for the current screen size.
  static float Scale();
  static glm::vec2 Size();
  /// Screen pixels (bottom-left origin) → canvas coordinates, and back.
  static glm::vec2 ScreenToCanvas(glm::vec2 screen);
  static glm::vec2 CanvasToScreen(glm::vec2 canvas);

  /// Every canvas in a loaded scene and active, in draw order (sorting order, then creation).
  static std::vector<Canvas*> ActiveCanvases();

  /// sortingOrder.
  static const Properties<Canvas>& Declared();
  std::string TypeName() const override { return "Canvas"; }
};

}  // namespace engine
