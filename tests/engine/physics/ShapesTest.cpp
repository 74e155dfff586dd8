/*
 * Checks the box geometry directly, without a world or nodes. Squared distances from random
 * segments to turned boxes must agree with a separate reference, and capsules placed by hand
 * exactly at contact, or one float beyond it, must fall on the right side. Touching counts as
 * overlap.
 */
#include "engine/physics/Shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <glm/gtc/quaternion.hpp>

#include "support/BoxReference.h"

namespace {

using engine::OrientedBox;
using testing_support::ReferenceDistanceSquared;

TEST(ShapesTest, SegmentToBoxDistanceMatchesAnIndependentReferenceOnRandomCases) {
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> span(-3.0f, 3.0f), half(0.05f, 2.0f), unit(-1.0f, 1.0f);
  int inside = 0;
  for (int i = 0; i < 20000; ++i) {
    OrientedBox box;
    box.center = {span(random), span(random), span(random)};
    box.axes = glm::mat3_cast(glm::normalize(glm::quat(unit(random), unit(random), unit(random), unit(random))));
    box.halfExtents = {half(random), half(random), half(random)};
    glm::vec3 a{span(random), span(random), span(random)};
    // Some segments are points, some are parallel to a box axis.
    glm::vec3 b = i % 10 == 0 ? a : (i % 10 == 1 ? a + box.axes[i % 3] * 2.0f : glm::vec3{span(random), span(random), span(random)});
    long double expected = ReferenceDistanceSquared(a, b, box);
    double got = engine::SegmentBoxDistanceSquared(a, b, box);
    if (expected == 0) ++inside;
    // The tolerance is finer than a float's step: at a squared distance of 4 it is 5e-9, while
    // neighbouring floats there are at least 2.4e-7 apart, so a result rounded to float would
    // generally fail.
    ASSERT_NEAR(got, static_cast<double>(expected), 1e-9 + 1e-9 * static_cast<double>(expected)) << "case " << i;
  }
  // Without enough segments that meet the box, the zero-distance case would go almost untested.
  EXPECT_GT(inside, 1000);
}

TEST(ShapesTest, CapsuleOverlapCountsTouchingAndNotTheNextFloatAway) {
  // An upright box 1.5 x 1 x 1.5 at the origin; radii and offsets are exact in binary.
  OrientedBox box;
  box.halfExtents = {0.75f, 0.5f, 0.75f};
  auto above = [](float y) { return std::nextafter(y, 10.0f); };
  struct Case {
    const char* name;
    glm::vec3 a, b;
    float radius;
    bool overlaps;
  };
  // Off the edge, the axis is 0.9375 - 0.75 = 0.1875 to the side and 0.75 - 0.5 = 0.25 above, 3
  // and 4 times 0.0625. The distance is 5 times that, 0.3125, exactly the radius.
  const Case cases[] = {
      {"end resting on the top face", {0, 3, 0}, {0, 0.75f, 0}, 0.25f, true},
      {"end just above the top face", {0, 3, 0}, {0, above(0.75f), 0}, 0.25f, false},
      {"axis through the box", {0, 1.2f, 0}, {0, -0.8f, 0}, 0.2f, true},
      {"beside a side face, touching", {1.0f, 2, 0}, {1.0f, -2, 0}, 0.25f, true},
      {"beside a side face, apart", {above(1.0f), 2, 0}, {above(1.0f), -2, 0}, 0.25f, false},
      {"off an edge at 3-4-5, touching", {0.9375f, 0.75f, 5}, {0.9375f, 0.75f, -5}, 0.3125f, true},
      {"off an edge at 3-4-5, apart", {0.9375f, above(0.75f), 5}, {0.9375f, above(0.75f), -5}, 0.3125f, false},
      {"off a corner, touching", {0.9375f, 0.75f, 0.75f}, {0.9375f, 0.75f, 0.75f}, 0.3125f, true},
      {"a sphere inside", {0.1f, 0.1f, 0.1f}, {0.1f, 0.1f, 0.1f}, 0.0f, true},
      {"zero radius on the face", {0, 0.5f, 0}, {0, 2, 0}, 0.0f, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::Overlaps({c.a, c.b, c.radius}, box), c.overlaps) << c.name;
  }
}

}  // namespace
