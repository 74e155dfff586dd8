/*
 * Checks by pixel what the house ads cover. A canvas filled with pure green lies under the ads,
 * everything is drawn into a small offscreen texture, and the pixels still green are counted.
 * Loading, tapping and frame stepping come from the shared fixture, so the picture is taken
 * between frames by drawing the canvases again.
 */
#include <gtest/gtest.h>

#include "engine/ads/BannerView.h"
#include "engine/ads/FullScreenAd.h"
#include "engine/core/AppFolders.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Image.h"
#include "tests/engine/ads/HouseAdTestSupport.h"

namespace engine::testing {
namespace {

// A game screen of pure green under the house ads, drawn offscreen into a
// 72 × 156 target (one pixel per 10 design pixels).
class HouseAdRenderTest : public HouseAdFixture {
protected:
  void SetUp() override {
    HouseAdFixture::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so it has to be
    // checked before going on.
    if (HasFatalFailure()) return;
    GraphicsOptions options;
    options.offscreen = true;
    options.width = 72;
    options.height = 156;
    if (!Graphics::Get().Open(options)) GTEST_SKIP() << "this platform offers no offscreen OpenGL 3.3 / ES 3.0 context";
    // The base set 720 × 1560; this must follow it so that the screen matches the render target.
    Screen::SetSize(72, 156);
    AppFolders::Set(AppFolders::Discover(songs.Path()));
    Resources::Get().SetRoot(AppFolders::Get().resources);
    target = std::make_unique<RenderTexture>(72, 156);
    Node* screen = World::Get().CreateNode("GameScreen");
    screen->AddComponent<Canvas>()->sortingOrder = 100;
    auto* rect = screen->AddComponent<RectTransform>();
    // Anchors at opposite corners with no extra size stretch the rectangle over its whole parent,
    // whatever the resolution.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    Node* fill = World::Get().CreateNode("Green", screen);
    auto* fillRect = fill->AddComponent<RectTransform>();
    fillRect->anchorMin = {0, 0};
    fillRect->anchorMax = {1, 1};
    fillRect->sizeDelta = {0, 0};
    fill->AddComponent<Image>()->color = {0, 1, 0, 1};
  }
  void TearDown() override {
    // The texture is released while the graphics context is still open. After a skipped SetUp it
    // is null and the reset does nothing.
    target.reset();
    HouseAdFixture::TearDown();
    Graphics::Get().Close();
  }
  /// Pixels of the row range [y0, y1) that still show the green screen.
  int GreenPixels(int y0, int y1) {
    // Black does not count as green, so pixels that no canvas draws cannot pass for the game
    // screen.
    target->Clear({0, 0, 0, 1});
    RenderCanvases(*target);
    target->ReadBack();
    int green = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = 0; x < 72; ++x) {
        glm::vec4 pixel = target->ColorTexture()->GetPixel(x, y);
        // The comparison adds 1 or 0; the margins of 0.1 allow for rounding, while a blended or
        // tinted pixel beyond them is taken as covered.
        green += pixel.g > 0.9f && pixel.r < 0.1f && pixel.b < 0.1f;
      }
    }
    return green;
  }

  std::unique_ptr<RenderTexture> target;
};

TEST_F(HouseAdRenderTest, AFullScreenAdCoversTheWholeScreen) {
  std::shared_ptr<InterstitialAd> ad;
  InterstitialAd::Load("pt-interstitial-main", {}, [&](std::shared_ptr<InterstitialAd> loaded, const LoadAdError*) { ad = loaded; });
  ASSERT_TRUE(RunUntil([&] { return ad != nullptr; }));
  EXPECT_EQ(GreenPixels(0, 156), 72 * 156) << "the screen alone";
  ad->Show();
  Frames(2);
  EXPECT_EQ(GreenPixels(0, 156), 0);
  RunFor(5.5);
  ASSERT_TRUE(ScriptedInput::TapNode("HouseAdClose"));
  Frames(2);
  EXPECT_EQ(GreenPixels(0, 156), 72 * 156) << "nothing left once closed";
}

TEST_F(HouseAdRenderTest, ABannerCoversOnlyTheBottomStrip) {
  BannerView banner("pt-banner-main", AdSize::Banner(), AdPosition::Bottom);
  bool loaded = false;
  banner.OnBannerAdLoaded.AddListener([&] { loaded = true; });
  banner.LoadAd({});
  ASSERT_TRUE(RunUntil([&] { return loaded; }));
  Frames(1);
  // Row 0 is the bottom one. At 10 design pixels per pixel the banner takes rows 0 to 9, which
  // leaves 146 rows of 72 green pixels.
  EXPECT_EQ(GreenPixels(0, 10), 0) << "100 design pixels at the bottom";
  EXPECT_EQ(GreenPixels(10, 156), 72 * 146);
}

}  // namespace
}  // namespace engine::testing
