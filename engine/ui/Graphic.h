#pragma once
// Base of UI elements that draw: a colour and whether the element can be hit
// by the pointer. A graphic writes its triangles, in canvas space, into the
// canvas's batch.
#include <memory>

#include <glm/mat4x4.hpp>

#include "engine/render/Color.h"
#include "engine/render/Texture.h"
#include "engine/scene/Properties.h"

namespace engine {

class UiBatch;

class Graphic : public Component {
public:
  Color color{1.0f};
  /// Whether the pointer can hit this element.
  bool raycastTarget = true;
  /// Multiplies the colour at draw time; buttons set it for their pressed look.
  Color tint{1.0f};

  /// Appends the element's triangles. `matrix` maps local space to canvas
  /// space, `rect` is the local rectangle (x, y, width, height).
  virtual void Populate(UiBatch& batch, const glm::mat4& matrix, const glm::vec4& rect) = 0;
  /// Whether a local-space point hits the element (the rectangle by default).
  virtual bool HitTest(glm::vec2 local, const glm::vec4& rect) const {
    return local.x >= rect.x && local.y >= rect.y && local.x <= rect.x + rect.z && local.y <= rect.y + rect.w;
  }

protected:
  /// Reads "color" and "raycastTarget" (and "enabled").
  void DeserializeGraphic(const nlohmann::json& properties);
  /// Declares what every graphic has: color and raycastTarget, with
  /// "enabled" read here as well; a copy shows no press (its tint starts white).
  template <class T>
  static void DeclareGraphicProperties(Properties<T>& properties) {
    properties.Add([](T& graphic, const nlohmann::json& entry) { graphic.DeserializeGraphic(entry); },
                   [](T& to, const T& from) {
                     to.color = from.color;
                     to.raycastTarget = from.raycastTarget;
                   });
  }
};

}  // namespace engine
