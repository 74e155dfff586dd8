// Boxes moved by a node's matrix still hold what they held, and a camera's
// view leaves out only boxes that lie wholly outside it.
#include "engine/render/Bounds.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

Bounds Box(glm::vec3 centre, glm::vec3 half) {
  Bounds box;
  box.Encapsulate(centre - half);
  box.Encapsulate(centre + half);
  return box;
}

bool Contains(const Bounds& box, glm::vec3 p) {
  const float e = 1e-4f;
  return glm::all(glm::greaterThanEqual(p, box.min - e)) && glm::all(glm::lessThanEqual(p, box.max + e));
}

TEST(BoundsTest, AMovedBoxHoldsEveryMovedCorner) {
  const Bounds local = Box({0.5f, 0, -1}, {0.5f, 0.2f, 1.5f});
  const glm::mat4 matrices[] = {
      glm::mat4(1.0f),
      glm::translate(glm::mat4(1.0f), {3, -2, 7}),
      glm::rotate(glm::scale(glm::mat4(1.0f), {2, 0.5f, 3}), glm::radians(37.0f), glm::normalize(glm::vec3(1, 2, 0.5f))),
      glm::scale(glm::translate(glm::mat4(1.0f), {0, 1, 0}), {-1, 1, 1}),
  };
  for (const glm::mat4& m : matrices) {
    Bounds moved = local.Transformed(m);
    for (int corner = 0; corner < 8; ++corner) {
      glm::vec3 p((corner & 1) ? local.max.x : local.min.x, (corner & 2) ? local.max.y : local.min.y,
                  (corner & 4) ? local.max.z : local.min.z);
      EXPECT_TRUE(Contains(moved, glm::vec3(m * glm::vec4(p, 1.0f)))) << "corner " << corner;
    }
  }
  EXPECT_TRUE(Bounds().Transformed(matrices[1]).IsEmpty());
}

// A camera at the origin looking down -z (GL's view space), 90° field of view,
// clip planes at 1 and 100: at distance d the view spans ±d across (the boxes
// below reach from d = 9.5 to 10.5).
TEST(BoundsTest, TheViewLeavesOutOnlyBoxesWhollyOutsideIt) {
  const Frustum view(glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f));
  struct Case {
    const char* what;
    glm::vec3 centre;
    glm::vec3 half;
    bool excluded;
  };
  const Case cases[] = {
      {"in the middle", {0, 0, -10}, glm::vec3(0.5f), false},
      {"across the left edge", {-10.4f, 0, -10}, glm::vec3(0.5f), false},
      {"just left of the view", {-11.1f, 0, -10}, glm::vec3(0.5f), true},
      {"across the top edge", {0, 10.4f, -10}, glm::vec3(0.5f), false},
      {"just below the view", {0, -11.1f, -10}, glm::vec3(0.5f), true},
      {"across the near plane", {0, 0, -0.8f}, glm::vec3(0.5f), false},
      {"behind the camera", {0, 0, 2}, glm::vec3(0.5f), true},
      {"across the far plane", {0, 0, -100.4f}, glm::vec3(0.5f), false},
      {"beyond the far plane", {0, 0, -101}, glm::vec3(0.5f), true},
      {"around the whole view", {0, 0, -50}, glm::vec3(500.0f), false},
      {"far off to the side (a parked object)", {5000, 5000, 5000}, glm::vec3(1.0f), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view.Excludes(Box(c.centre, c.half)), c.excluded) << c.what;
  }
  EXPECT_FALSE(view.Excludes(Bounds())) << "an empty box is never left out";
}

}  // namespace
}  // namespace engine
