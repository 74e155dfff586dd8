#pragma once
// A camera on a node: it looks along the node's forward (+z) axis with the
// node's up as up. Cameras draw in ascending depth, each the renderers whose
// node layer is in its culling mask, into its target texture or the screen;
// those marked overCanvases draw after the UI, the others before it.
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Color.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Properties.h"

namespace engine {

enum class CameraClear { SolidColor, Depth, Nothing };

class Camera : public DeclaredComponent<Camera> {
public:
  Camera();
  Camera(const Camera& other);
  ~Camera() override;

  /// Vertical field of view in degrees.
  float fieldOfView = 60.0f;
  /// Clip planes in world units.
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  bool orthographic = false;
  /// Half the view's height in world units when orthographic.
  float orthographicSize = 5.0f;
  /// Cameras with a lower depth draw first.
  float depth = 0.0f;
  /// Bit n set: nodes on layer n are drawn.
  unsigned cullingMask = ~0u;
  CameraClear clearFlags = CameraClear::SolidColor;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  /// Draws into this texture instead of the screen when set.
  std::shared_ptr<RenderTexture> targetTexture;
  /// Draws after the canvases, over the UI (a 3D preview shown on a screen);
  /// otherwise under them. Cameras of each pass draw in ascending depth.
  bool overCanvases = false;

  /// World → view space (right-handed, looking down -z as GL expects).
  glm::mat4 ViewMatrix() const;
  /// View → clip space for a target of `aspect` (width / height).
  glm::mat4 ProjectionMatrix(float aspect) const;
  /// A world point in screen pixels from the bottom-left (z: distance along
  /// the view in world units), for a screen of the current size.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  /// The world point at screen pixel (x, y) and distance z in front of the camera.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;

  /// Every camera that exists, in creation order.
  static const std::vector<Camera*>& All();
  /// The active, enabled camera with the lowest depth; nullptr if none.
  static Camera* Main();

  /// fieldOfView, nearClip, farClip, orthographic, orthographicSize, depth,
  /// overCanvases, backgroundColor, clearFlags (by name), cullingMask (a
  /// number or a list of layer names); a copy keeps the render target too.
  static const Properties<Camera>& Declared();
  std::string TypeName() const override { return "Camera"; }

private:
  float ScreenAspect() const;
};

}  // namespace engine
