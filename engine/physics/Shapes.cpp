#include "engine/physics/Shapes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

Aabb OrientedBox::Bounds() const {
  // Each world axis reaches as far as the box's axes project onto it.
  glm::vec3 reach{0.0f};
  for (int column = 0; column < 3; ++column) reach += glm::abs(axes[column]) * halfExtents[column];
  return {center - reach, center + reach};
}

Aabb Capsule::Bounds() const {
  glm::vec3 r(radius);
  return {glm::min(a, b) - r, glm::max(a, b) + r};
}

namespace {

// Squared distance from a point (in the box's frame) to the box [-e, e].
double PointDistanceSquared(const glm::dvec3& p, const glm::dvec3& e) {
  double sum = 0.0;
  for (int i = 0; i < 3; ++i) {
    double outside = p[i] > e[i] ? p[i] - e[i] : (p[i] < -e[i] ? -e[i] - p[i] : 0.0);
    sum += outside * outside;
  }
  return sum;
}

}  // namespace

double SegmentBoxDistanceSquared(const glm::vec3& a, const glm::vec3& b, const OrientedBox& box) {
  // In the box's own frame the box is [-e, e] on each axis. Along the segment
  // p(t) = p0 + t d, t in [0, 1], the squared distance is a sum of one term per
  // axis, each zero while p(t) is within the slab and a square outside it: a
  // convex function made of quadratic pieces. Its minimum is found exactly by
  // minimising each piece between the points where p(t) crosses a slab face.
  glm::dmat3 axes(box.axes);
  glm::dvec3 center(box.center);
  glm::dvec3 e = glm::abs(glm::dvec3(box.halfExtents));
  glm::dvec3 p0 = glm::transpose(axes) * (glm::dvec3(a) - center);
  glm::dvec3 p1 = glm::transpose(axes) * (glm::dvec3(b) - center);
  glm::dvec3 d = p1 - p0;

  std::array<double, 8> cuts{};
  std::size_t count = 0;
  cuts[count++] = 0.0;
  cuts[count++] = 1.0;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0.0) continue;
    for (double face : {-e[i], e[i]}) {
      double t = (face - p0[i]) / d[i];
      if (t > 0.0 && t < 1.0) cuts[count++] = t;
    }
  }
  std::sort(cuts.begin(), cuts.begin() + static_cast<std::ptrdiff_t>(count));

  auto at = [&](double t) { return t >= 1.0 ? p1 : p0 + d * t; };
  double best = std::min(PointDistanceSquared(p0, e), PointDistanceSquared(p1, e));
  for (std::size_t k = 0; k + 1 < count; ++k) {
    double t0 = cuts[k], t1 = cuts[k + 1];
    if (t1 <= t0) continue;
    // Between two cuts every axis stays on one side of its slab: take the
    // sides from the middle and minimise the quadratic a t^2 + b t.
    glm::dvec3 mid = at(0.5 * (t0 + t1));
    double quad = 0.0, lin = 0.0;
    for (int i = 0; i < 3; ++i) {
      double face = mid[i] > e[i] ? e[i] : (mid[i] < -e[i] ? -e[i] : std::nan(""));
      if (std::isnan(face)) continue;
      quad += d[i] * d[i];
      lin += 2.0 * d[i] * (p0[i] - face);
    }
    if (quad <= 0.0) continue;  // constant on this piece: its ends are already counted
    double t = std::clamp(-lin / (2.0 * quad), t0, t1);
    best = std::min(best, PointDistanceSquared(at(t), e));
  }
  return best;
}

bool Overlaps(const Capsule& capsule, const OrientedBox& box) {
  double r = capsule.radius;
  return SegmentBoxDistanceSquared(capsule.a, capsule.b, box) <= r * r;
}

}  // namespace engine
