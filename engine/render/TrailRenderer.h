#pragma once
// A trail left behind a moving node: points dropped as the node moves, each
// living `time` seconds of game time, drawn as a camera-facing ribbon whose
// width and colour run from the head (newest, 0) to the tail (oldest, 1).
#include <deque>

#include "engine/render/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class TrailRenderer : public DeclaredComponent<TrailRenderer, Renderer> {
public:
  /// Seconds a point lives.
  float time = 0.5f;
  /// Widths in world units at the head and at the tail.
  float startWidth = 0.3f;
  float endWidth = 0.0f;
  /// World units the node must move before a new point is dropped.
  float minVertexDistance = 0.1f;
  bool emitting = true;
  /// Colour along the trail; its keys may be read and replaced.
  Gradient colorGradient;

  /// Removes every point.
  void Clear() { points_.clear(); }
  std::size_t PointCount() const { return points_.size(); }

  bool Transparent() const override { return true; }
  void LateUpdate() override;
  void Draw(const RenderContext& context) override;
  bool WorldBounds(Bounds& bounds) const override;
  bool Animating() const override;
  /// time, startWidth, endWidth, minVertexDistance, emitting, colorGradient
  /// and the renderer's own; a copy starts without points.
  static const Properties<TrailRenderer>& Declared();
  std::string TypeName() const override { return "TrailRenderer"; }

private:
  struct Point {
    glm::vec3 position;
    double born;
  };
  std::deque<Point> points_;
  std::shared_ptr<Mesh> ribbon_;
};

}  // namespace engine
