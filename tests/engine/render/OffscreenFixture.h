#pragma once
// An offscreen GL device (SDL's offscreen driver, no display server) and a
// small render target whose pixels the tests read back.
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/World.h"
#include "support/GameHarness.h"

namespace engine::testing {

class OffscreenFixture : public ::testing::Test {
protected:
  void SetUp() override {
    GraphicsOptions options;
    options.offscreen = true;
    options.width = 72;
    options.height = 156;
    if (!Graphics::Get().Open(options)) GTEST_SKIP() << "this platform offers no offscreen OpenGL 3.3 / ES 3.0 context";
    Screen::SetSize(72, 156);
    target = std::make_unique<RenderTexture>(72, 156);
  }
  void TearDown() override {
    World::Get().Clear();
    target.reset();
    Graphics::Get().Close();
  }
  /// The target's pixel at (x, y) from the bottom-left, after reading it back.
  glm::vec4 Pixel(int x, int y) { return target->ColorTexture()->GetPixel(x, y); }

  std::unique_ptr<RenderTexture> target;
  /// This test's own folder for anything it writes.
  testing_support::TempDir temp;
};

inline bool Near(glm::vec4 a, glm::vec4 b, float tolerance = 0.03f) {
  for (int i = 0; i < 4; ++i) {
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  }
  return true;
}

}  // namespace engine::testing
