#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/AppFolders.h"
#include "engine/render/Capture.h"
#include "engine/render/Font.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFrame.h"
#include "tests/engine/render/OffscreenFixture.h"

namespace engine::testing {
namespace {

// The canvas is 720 × 1560 on a 72 × 156 target: one target pixel per 10 design pixels.
class UiRenderTest : public OffscreenFixture {
protected:
  void SetUp() override {
    OffscreenFixture::SetUp();
    if (IsSkipped()) return;
    AppFolders::Set(AppFolders::Discover(temp.Path() / "data"));
    canvas = World::Get().CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
  }
  Node* AddBox(const char* name, glm::vec2 centre, glm::vec2 size) {
    Node* node = World::Get().CreateNode(name, canvas);
    auto* rect = node->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->anchoredPosition = centre;
    rect->sizeDelta = size;
    return node;
  }
  void Render() {
    target->Clear({0, 0, 0, 1});
    RenderCanvases(*target);
    target->ReadBack();
  }
  int BrightPixels(int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) count += Pixel(x, y).r > 0.5f;
    }
    return count;
  }
  Node* canvas = nullptr;
};

TEST_F(UiRenderTest, AHalfFilledImageCoversHalfItsRectangle) {
  auto* image = AddBox("Bar", {360, 780}, {400, 200})->AddComponent<Image>();
  image->type = ImageType::Filled;
  image->fillMethod = FillMethod::Horizontal;
  image->SetFillAmount(0.5f);
  Render();
  // The rectangle spans target pixels x 16..56, y 68..88; the fill x 16..36.
  EXPECT_EQ(BrightPixels(16, 68, 36, 88), 20 * 20);
  EXPECT_EQ(BrightPixels(36, 68, 56, 88), 0);
  image->fillOrigin = 1;  // from the right
  Render();
  EXPECT_EQ(BrightPixels(16, 68, 36, 88), 0);
  EXPECT_EQ(BrightPixels(36, 68, 56, 88), 20 * 20);
}

TEST_F(UiRenderTest, ARadialFillOfAQuarterFromTheTopCoversTheTopRightQuarter) {
  auto* image = AddBox("Dial", {360, 780}, {400, 400})->AddComponent<Image>();
  image->type = ImageType::Filled;
  image->fillMethod = FillMethod::Radial360;
  image->fillOrigin = 2;
  image->SetFillAmount(0.25f);
  Render();
  // Box: x 16..56, y 58..98; centre (36, 78).
  EXPECT_EQ(BrightPixels(37, 79, 56, 98), 19 * 19);
  EXPECT_EQ(BrightPixels(16, 58, 35, 98), 0);
  EXPECT_EQ(BrightPixels(37, 58, 56, 77), 0);
}

TEST_F(UiRenderTest, TextProducesGlyphPixelsInsideItsRectangleOnly) {
  ASSERT_NE(Font::Default(), nullptr) << "the build copies the UI font into the resources";
  auto* text = AddBox("Label", {360, 780}, {600, 300})->AddComponent<Text>();
  text->text = "HHH";
  text->fontSize = 200;
  text->alignment = TextAnchor::MiddleCenter;
  Render();
  int inside = BrightPixels(6, 63, 66, 93);
  EXPECT_GT(inside, 60);
  EXPECT_EQ(BrightPixels(0, 0, 72, 156) - inside, 0);
}

TEST_F(UiRenderTest, SiblingOrderDecidesWhatIsOnTop) {
  auto* under = AddBox("Under", {360, 780}, {200, 200})->AddComponent<Image>();
  under->color = {1, 0, 0, 1};
  auto* over = AddBox("Over", {360, 780}, {200, 200})->AddComponent<Image>();
  over->color = {0, 0, 1, 1};
  Render();
  EXPECT_TRUE(Near(Pixel(36, 78), {0, 0, 1, 1}));
  over->GetNode()->SetAsFirstSibling();
  Render();
  EXPECT_TRUE(Near(Pixel(36, 78), {1, 0, 0, 1}));
}

TEST_F(UiRenderTest, AScreenCaptureWritesTheFramesPixelsAsRgbPng) {
  auto* image = AddBox("Red", {360, 780}, {720, 1560})->AddComponent<Image>();
  image->color = {1, 0, 0, 1};
  Graphics::Get().Resize();
  std::filesystem::path file = temp.Path() / "capture.png";
  CaptureScreenTo(file, {10, 20, 30, 40});
  LayoutRenderPresent();
  auto png = ReadPng(file);
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->width, 30);
  EXPECT_EQ(png->height, 40);
  EXPECT_EQ(png->rgba[0], 255);
  EXPECT_EQ(png->rgba[1], 0);
  EXPECT_EQ(PendingCaptures(), 0);
}

}  // namespace
}  // namespace engine::testing
