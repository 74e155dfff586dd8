#include "engine/render/Bounds.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace engine {
namespace {
// World units a box must lie beyond a plane before it is left out, so that
// rounding never drops a box that touches the view.
constexpr float kTolerance = 1e-3f;
}  // namespace

Bounds Bounds::Transformed(const glm::mat4& matrix) const {
  if (IsEmpty()) return *this;
  // The centre moves with the matrix; each half-extent spreads over the
  // axes by the absolute values of the matrix's columns.
  glm::vec3 centre = (min + max) * 0.5f, half = (max - min) * 0.5f;
  glm::vec3 movedCentre(matrix * glm::vec4(centre, 1.0f));
  glm::vec3 spread = glm::abs(glm::vec3(matrix[0])) * half.x + glm::abs(glm::vec3(matrix[1])) * half.y +
                     glm::abs(glm::vec3(matrix[2])) * half.z;
  Bounds out;
  out.min = movedCentre - spread;
  out.max = movedCentre + spread;
  return out;
}

Frustum::Frustum(const glm::mat4& m) {
  // Rows of the matrix (glm stores columns): clip-space tests -w <= x, y, z <= w.
  auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  glm::vec4 x = row(0), y = row(1), z = row(2), w = row(3);
  planes_ = {w + x, w - x, w + y, w - y, w + z, w - z};
  // Normalised, so that the tolerance below is in world units.
  for (glm::vec4& plane : planes_) {
    float length = glm::length(glm::vec3(plane));
    if (length > 0.0f) plane /= length;
  }
}

bool Frustum::Excludes(const Bounds& box) const {
  if (box.IsEmpty()) return false;
  for (const glm::vec4& plane : planes_) {
    // The box's corner furthest along the plane's normal.
    glm::vec3 far(plane.x >= 0.0f ? box.max.x : box.min.x, plane.y >= 0.0f ? box.max.y : box.min.y,
                  plane.z >= 0.0f ? box.max.z : box.min.z);
    if (plane.x * far.x + plane.y * far.y + plane.z * far.z + plane.w < -kTolerance) return true;
  }
  return false;
}

}  // namespace engine
