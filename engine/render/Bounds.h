#pragma once
// Axis-aligned boxes in world units and the view volume of a camera, for
// leaving out what a camera cannot see.
#include <algorithm>
#include <array>
#include <limits>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct Bounds {
  glm::vec3 min{std::numeric_limits<float>::max()};
  glm::vec3 max{std::numeric_limits<float>::lowest()};

  bool IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
  void Encapsulate(const glm::vec3& point) {
    min = glm::min(min, point);
    max = glm::max(max, point);
  }
  /// Grows the box by `margin` on every side.
  void Expand(float margin) {
    min -= glm::vec3(margin);
    max += glm::vec3(margin);
  }
  /// The box around this box after `matrix` (an affine transform).
  Bounds Transformed(const glm::mat4& matrix) const;
};

/// The six planes of a view-projection matrix's clip volume.
class Frustum {
public:
  explicit Frustum(const glm::mat4& viewProjection);
  /// True when every point of `box` lies outside one of the planes: nothing
  /// in the box can reach the view. Boxes that only might be seen are kept.
  bool Excludes(const Bounds& box) const;

private:
  // (a, b, c, d): a point p is inside when a·px + b·py + c·pz + d >= 0.
  std::array<glm::vec4, 6> planes_;
};

}  // namespace engine
