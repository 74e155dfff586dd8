#pragma once
// The shapes of the overlap queries and their exact tests. Distances are in
// world units; tests are done in double precision on the float inputs, and a
// shape that only touches another (distance equal to the radius) overlaps it.
#include <glm/glm.hpp>

namespace engine {

/// An axis-aligned box in world space.
struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};

  bool Overlaps(const Aabb& other) const {
    return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y && other.min.y <= max.y &&
           min.z <= other.max.z && other.min.z <= max.z;
  }
};

/// A box turned in space: its centre, its three unit axes (columns of
/// `axes`, right-handed and orthogonal) and its half size along each axis.
struct OrientedBox {
  glm::vec3 center{0.0f};
  glm::mat3 axes{1.0f};
  glm::vec3 halfExtents{0.5f};

  /// The smallest axis-aligned box holding this one.
  Aabb Bounds() const;
};

/// A capsule: every point within `radius` of the segment from `a` to `b`.
/// With a == b it is a sphere.
struct Capsule {
  glm::vec3 a{0.0f};
  glm::vec3 b{0.0f};
  float radius = 0.0f;

  Aabb Bounds() const;
};

/// The squared distance between the segment from `a` to `b` and the solid
/// box (0 when they meet).
double SegmentBoxDistanceSquared(const glm::vec3& a, const glm::vec3& b, const OrientedBox& box);

/// True when the capsule and the box share at least one point (touching counts).
bool Overlaps(const Capsule& capsule, const OrientedBox& box);

}  // namespace engine
