#pragma once
// A slow, independent reference for the distance between a segment and a
// box, for checking the physics queries: in long double and in the box's
// frame, zero when the segment enters the box (slab clipping), else the least
// of the endpoint distances and the distances to the twelve edges.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/physics/Shapes.h"

namespace testing_support {
namespace box_reference {
using Vec = std::array<long double, 3>;

inline long double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec Add(const Vec& a, const Vec& b, long double s) { return {a[0] + b[0] * s, a[1] + b[1] * s, a[2] + b[2] * s}; }

inline long double PointBox(const Vec& p, const Vec& e) {
  long double sum = 0;
  for (int i = 0; i < 3; ++i) {
    long double c = std::clamp(p[i], -e[i], e[i]);
    sum += (p[i] - c) * (p[i] - c);
  }
  return sum;
}

inline bool SegmentEntersBox(const Vec& p, const Vec& q, const Vec& e) {
  long double lo = 0, hi = 1;
  for (int i = 0; i < 3; ++i) {
    long double d = q[i] - p[i];
    if (d == 0) {
      if (p[i] < -e[i] || p[i] > e[i]) return false;
      continue;
    }
    long double t0 = (-e[i] - p[i]) / d, t1 = (e[i] - p[i]) / d;
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    if (lo > hi) return false;
  }
  return true;
}

// Closest points of two segments (after Ericson, Real-Time Collision Detection 5.1.9).
inline long double SegmentSegment(const Vec& p1, const Vec& q1, const Vec& p2, const Vec& q2) {
  Vec d1 = Sub(q1, p1), d2 = Sub(q2, p2), r = Sub(p1, p2);
  long double a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
  long double s = 0, t = 0;
  if (a == 0 && e == 0) return Dot(r, r);
  if (a == 0) {
    t = std::clamp(f / e, 0.0L, 1.0L);
  } else {
    long double c = Dot(d1, r);
    if (e == 0) {
      s = std::clamp(-c / a, 0.0L, 1.0L);
    } else {
      long double b = Dot(d1, d2), denom = a * e - b * b;
      s = denom != 0 ? std::clamp((b * f - c * e) / denom, 0.0L, 1.0L) : 0.0L;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0L, 1.0L);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0L, 1.0L);
      }
    }
  }
  Vec diff = Sub(Add(p1, d1, s), Add(p2, d2, t));
  return Dot(diff, diff);
}

}  // namespace box_reference

/// The squared distance from the segment a-b to the solid box.
inline long double ReferenceDistanceSquared(const glm::vec3& a, const glm::vec3& b, const engine::OrientedBox& box) {
  using namespace box_reference;
  auto local = [&](const glm::vec3& w) {
    Vec rel{(long double)w.x - box.center.x, (long double)w.y - box.center.y, (long double)w.z - box.center.z};
    Vec out{};
    for (int i = 0; i < 3; ++i) out[i] = rel[0] * box.axes[i].x + rel[1] * box.axes[i].y + rel[2] * box.axes[i].z;
    return out;
  };
  Vec p = local(a), q = local(b);
  Vec e{std::fabs((long double)box.halfExtents.x), std::fabs((long double)box.halfExtents.y),
        std::fabs((long double)box.halfExtents.z)};
  if (SegmentEntersBox(p, q, e)) return 0;
  long double best = std::min(PointBox(p, e), PointBox(q, e));
  for (int axis = 0; axis < 3; ++axis) {
    int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (int su : {-1, 1}) {
      for (int sv : {-1, 1}) {
        Vec from{}, to{};
        from[axis] = -e[axis];
        to[axis] = e[axis];
        from[u] = to[u] = su * e[u];
        from[v] = to[v] = sv * e[v];
        best = std::min(best, SegmentSegment(p, q, from, to));
      }
    }
  }
  return best;
}

}  // namespace testing_support
