/*
 * Checks the engine's window against a real X display and checks the arithmetic that fits a
 * portrait picture to a screen. The first test draws the frames and writes a picture, but it runs
 * only as a child process that the second test starts under a virtual display, passing the output
 * path in an environment variable. The second test then reads that picture back. The remaining two
 * are tables of plain sizes and need no display.
 */
#include <cstdlib>
#include <filesystem>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/Capture.h"
#include "engine/render/Graphics.h"
#include "engine/render/Png.h"
#include "engine/scene/PictureChanges.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFrame.h"
#include "support/GameHarness.h"

namespace engine::testing {
namespace {

constexpr const char* kCaptureVariable = "PULSETRACK_WINDOW_CAPTURE";

// Run by the test below inside a virtual X display; disabled on its own.
TEST(WindowReal, DISABLED_OpensRendersFramesAndWritesACapture) {
  const char* capture = std::getenv(kCaptureVariable);
  ASSERT_NE(capture, nullptr);
  GraphicsOptions options;
  options.width = 180;
  options.height = 390;
  ASSERT_TRUE(Graphics::Get().Open(options));
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  Node* canvas = World::Get().CreateNode("Canvas");
  canvas->AddComponent<Canvas>();
  Node* panel = World::Get().CreateNode("Panel", canvas);
  auto* rect = panel->AddComponent<RectTransform>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->sizeDelta = {0, 0};
  panel->AddComponent<Image>()->color = {0, 1, 0, 1};
  for (int frame = 0; frame < 5; ++frame) {
    // The capture is asked for before the fifth frame is drawn, so that frame goes into an
    // offscreen target. The four before it went straight to the window.
    if (frame == 4) {
      EXPECT_EQ(Graphics::Get().FrameTarget(), nullptr) << "frames drawn straight into the window need none";
      CaptureScreenTo(capture);
    }
    LayoutRenderPresent();
  }
  EXPECT_NE(Graphics::Get().FrameTarget(), nullptr) << "the capture's frame was drawn into one";
  // A run's frames (the scene changes every frame) go to the window: the frame target is let go.
  for (int frame = 0; frame < Graphics::kFrameTargetIdleFrames; ++frame) {
    PictureChanges::Mark();
    LayoutRenderPresent();
  }
  EXPECT_EQ(Graphics::Get().FrameTarget(), nullptr);
  World::Get().Clear();
  Graphics::Get().Close();
}

// Starts this same test binary again under xvfb-run. The filter matches the disabled test alone,
// so the child doesn't start a further child. A failed expectation there comes back as a nonzero
// exit status.
TEST(WindowReal, UnderXvfbTheWindowOpensRendersFramesAndWritesACapture) {
  ASSERT_EQ(std::system("command -v xvfb-run >/dev/null 2>&1"), 0) << "xvfb-run is missing (scripts/deps.sh installs xvfb)";
  testing_support::TempDir temp;
  std::filesystem::path capture = temp.Path() / "window-capture.png";
  // The link names the running executable wherever it was built; /proc exists on Linux.
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string command = std::string(kCaptureVariable) + "=" + capture.string() + " xvfb-run -a -s '-screen 0 640x480x24' " +
                        self + " --gtest_also_run_disabled_tests --gtest_filter=WindowReal.DISABLED_* >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  auto png = ReadPng(capture);
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->width, 180);
  EXPECT_EQ(png->height, 390);
  // Byte offset of the centre pixel at four bytes a pixel: row 195, column 90 gives (195 * 180 +
  // 90) * 4 = 140760. The panel fills the canvas in pure green, so red is 0 and green 255.
  std::size_t middle = (static_cast<std::size_t>(195) * 180 + 90) * 4;
  EXPECT_EQ(png->rgba[middle + 1], 255);
  EXPECT_EQ(png->rgba[middle], 0);
}

TEST(WindowSize, FillsTheDisplayAtThePortraitShapeUpToNineTenthsOfItsHeight) {
  struct Case {
    const char* name;
    glm::ivec2 display, window;
  };
  // The shape is 720 : 1560, or 6 : 13. For 1920 x 1080 the height is 0.9 * 1080 = 972 and the
  // width 972 * 6 / 13 = 448.6, cut to 448.
  const Case cases[] = {
      {"a 1080p desktop: 90 % of its height", {1920, 1080}, {448, 972}},
      {"a tall display: never above the design size", {3000, 2400}, {720, 1560}},
      {"a narrow display: its width limits", {300, 2000}, {300, 650}},
      {"the design screen itself", {720, 1734}, {720, 1560}},
      {"no display reported", {0, 0}, {360, 780}},
  };
  for (const Case& c : cases) {
    glm::ivec2 size = FitPortraitWindow(c.display);
    EXPECT_EQ(size.x, c.window.x) << c.name;
    EXPECT_EQ(size.y, c.window.y) << c.name;
  }
}

// The page's canvas: all of a phone's screen in portrait, letterboxed and
// centred in landscape, never stretched off the design shape.
TEST(WindowCanvas, FitsTheViewportAtTheDesignShapeCentred) {
  struct Case {
    const char* name;
    glm::vec2 viewport;
    glm::vec4 box;  // left, top, width, height
  };
  // The side that runs out first sets the scale and the spare room is halved. For 412 x 915 the
  // height is 412 * 13 / 6 = 892.67, leaving (915 - 892.67) / 2 = 11.17 above.
  const Case cases[] = {
      {"a phone a little taller than the shape: bars above and below", {412, 915}, {0, 11.1667f, 412, 892.6667f}},
      {"a wide phone: bars left and right", {412, 800}, {21.3846f, 0, 369.2308f, 800}},
      {"a landscape desktop: letterboxed", {1920, 1080}, {710.7692f, 0, 498.4615f, 1080}},
      {"the design shape exactly", {360, 780}, {0, 0, 360, 780}},
      {"no viewport yet", {0, 0}, {0, 0, 0, 0}},
      {"a viewport of no height", {412, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const glm::vec4 box = FitCanvas(c.viewport);
    EXPECT_NEAR(box.x, c.box.x, 1e-3) << c.name;
    EXPECT_NEAR(box.y, c.box.y, 1e-3) << c.name;
    EXPECT_NEAR(box.z, c.box.z, 1e-3) << c.name;
    EXPECT_NEAR(box.w, c.box.w, 1e-3) << c.name;
    // An empty viewport gives an empty box, which has no ratio to check.
    if (box.w > 0) {
      EXPECT_NEAR(box.z / box.w, 720.0f / 1560.0f, 1e-5) << c.name;
    }
  }
}

}  // namespace
}  // namespace engine::testing
