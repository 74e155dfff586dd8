/*
 * Lays out and draws canvases offscreen and checks the pixels of images, text, particles and
 * captures. Boxes are placed in design units and looked up in target pixels, ten units to one.
 * Most tests draw only the canvases into the fixture's target through Render; the capture and
 * preview tests run the whole frame with LayoutRenderPresent, which draws into the device's own
 * frame target, so they read the result from a file or from that target.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/AppFolders.h"
#include "engine/render/Capture.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/Layers.h"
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
    // A skip in the base does not end this function, and the lines below need the device.
    if (IsSkipped()) return;
    AppFolders::Set(AppFolders::Discover(temp.Path() / "data"));
    canvas = World::Get().CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
  }
  // With both anchors on the canvas's bottom-left corner, anchoredPosition is the centre measured
  // from that corner and sizeDelta is the full size. A centre of (360, 780) and a size of (400,
  // 200) cover x 160 to 560 and y 680 to 880, which is target pixels 16 to 56 and 68 to 88.
  Node* AddBox(const char* name, glm::vec2 centre, glm::vec2 size) {
    Node* node = World::Get().CreateNode(name, canvas);
    auto* rect = node->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->anchoredPosition = centre;
    rect->sizeDelta = size;
    return node;
  }
  void Render() {
    // Cleared on each call, so that a second Render in the same test does not count pixels left by
    // the first.
    target->Clear({0, 0, 0, 1});
    RenderCanvases(*target);
    target->ReadBack();
  }
  // Counts pixels in a half-open range, x1 and y1 excluded, so neighbouring ranges share none.
  // Only red is tested, which is enough for the white images and text counted here.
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
  // Columns 35 and 36, and on the right rows 77 and 78, are left out of the counts: they touch the
  // fill's straight edges, where a pixel may be partly covered. That is why the filled quarter is
  // counted as 19 × 19 and not 20 × 20.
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
  // The label's 600 × 300 rectangle in target pixels: x 6 to 66, y 63 to 93.
  int inside = BrightPixels(6, 63, 66, 93);
  EXPECT_GT(inside, 60);
  // The count over the whole target minus the count inside leaves what was drawn outside the
  // rectangle.
  EXPECT_EQ(BrightPixels(0, 0, 72, 156) - inside, 0);
}

TEST_F(UiRenderTest, SiblingOrderDecidesWhatIsOnTop) {
  auto* under = AddBox("Under", {360, 780}, {200, 200})->AddComponent<Image>();
  under->color = {1, 0, 0, 1};
  auto* over = AddBox("Over", {360, 780}, {200, 200})->AddComponent<Image>();
  over->color = {0, 0, 1, 1};
  Render();
  EXPECT_TRUE(Near(Pixel(36, 78), {0, 0, 1, 1}));
  // First among its siblings means drawn first, so the box that was on top ends up underneath.
  over->GetNode()->SetAsFirstSibling();
  Render();
  EXPECT_TRUE(Near(Pixel(36, 78), {1, 0, 0, 1}));
}

TEST_F(UiRenderTest, AScreenCaptureWritesTheFramesPixelsAsRgbPng) {
  auto* image = AddBox("Red", {360, 780}, {720, 1560})->AddComponent<Image>();
  image->color = {1, 0, 0, 1};
  Graphics::Get().Resize();
  std::filesystem::path file = temp.Path() / "capture.png";
  // This only queues the request; the file is written while the next frame is presented, after
  // which no capture is pending. The rectangle is x, y, width and height, hence a 30 × 40 image.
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

// One motionless square particle of `size` design pixels in `colour`, on a node of its own.
ParticleSystem* AddSquareParticle(Node* node, float size, Color colour) {
  // A point shape and zero speed keep the particle on its node, and the white texture leaves its
  // colour unchanged. The burst is due at time 0 but needs a step to be emitted, hence the short
  // Simulate after Play.
  auto* system = node->AddComponent<ParticleSystem>();
  system->shape = ParticleShape::Point;
  system->startSpeed = 0.0f;
  system->startSize = size;
  system->startColor = colour;
  system->rateOverTime = 0.0f;
  system->bursts = {{0.0f, 1}};
  auto material = std::make_shared<Material>("Particle");
  material->SetTexture("_MainTex", Texture::White());
  system->SetSharedMaterial(material);
  system->Play();
  system->Simulate(0.1f);
  return system;
}

TEST_F(UiRenderTest, AParticleSystemInACanvasDrawsBetweenItsSiblingsInTheirOrder) {
  AddBox("Under", {360, 780}, {400, 400})->AddComponent<Image>()->color = {1, 0, 0, 1};
  // The node's own rectangle has no size, yet the particle is expected in full: its extent comes
  // from the particle size and the node's scale.
  Node* effect = AddBox("EffectTrans", {360, 780}, {0, 0});
  effect->SetLocalScale(glm::vec3(0.5f));  // the particle's 400 design pixels shrink with its node
  AddSquareParticle(effect, 400.0f, {0, 1, 0, 1});
  // The blue box overlaps the particle only in x 41 to 46, so the pixel at x 44 is one that both
  // cover.
  AddBox("Over", {460, 780}, {100, 200})->AddComponent<Image>()->color = {0, 0, 1, 1};
  Render();
  // Target pixels: the red box x 16..56, the 200-pixel square x 26..46, the blue box x 41..51, y 68..88.
  EXPECT_TRUE(Near(Pixel(20, 78), {1, 0, 0, 1})) << "the box under the particle";
  EXPECT_TRUE(Near(Pixel(30, 78), {0, 1, 0, 1})) << "the particle over the box before it";
  EXPECT_TRUE(Near(Pixel(44, 78), {0, 0, 1, 1})) << "the box after it over the particle";
  EXPECT_TRUE(Near(Pixel(30, 90), {1, 0, 0, 1})) << "above the particle's square";
}

TEST_F(UiRenderTest, CamerasLeaveParticleSystemsInACanvasToTheCanvas) {
  RegisterRenderAndUiComponents();
  // A camera looking straight at where the particle node is in the world.
  Node* eye = World::Get().CreateNode("Camera");
  eye->SetPosition({360, 780, -500});
  auto* camera = eye->AddComponent<Camera>();
  camera->backgroundColor = {0, 0, 0, 1};
  Node* effect = AddBox("EffectTrans", {360, 780}, {0, 0});
  // No canvas is drawn in this test, so the layout is run by hand. It has to come before the
  // cameras draw, because it puts the node at the world point the camera faces.
  LayoutAllCanvases();
  AddSquareParticle(effect, 400.0f, {0, 1, 0, 1});
  // Draws with the cameras alone, without the canvas pass, so a green centre can come only from a
  // camera.
  auto drawnByCameras = [&] {
    target->Clear({0, 0, 0, 1});
    RenderCameras(*target);
    target->ReadBack();
    return Near(Pixel(36, 78), {0, 1, 0, 1});
  };
  EXPECT_FALSE(drawnByCameras());
  // Passing true keeps the node where it is in the world. The camera and the particle stay the
  // same, so the parent alone makes the difference.
  effect->SetParent(nullptr, true);  // out of the canvas: a world particle again
  EXPECT_TRUE(drawnByCameras());
}

TEST_F(UiRenderTest, APreviewCameraDrawsItsLayerOverTheScreenWhileTheOtherCamerasStayUnderIt) {
  RegisterRenderAndUiComponents();
  // A full-screen blue screen; a red cube on the "Player" layer in front of two cameras.
  AddBox("Screen", {360, 780}, {720, 1560})->AddComponent<Image>()->color = {0, 0, 1, 1};
  Node* cube = World::Get().CreateNode("Ball");
  cube->SetLayer(layers::kPlayer);
  auto* renderer = cube->AddComponent<MeshRenderer>();
  renderer->mesh = Mesh::Primitive("Cube");
  auto material = std::make_shared<Material>("Unlit");
  material->SetColor("_Color", {1, 0, 0, 1});
  renderer->SetSharedMaterial(material);
  // Both cameras stand at the same place and see the cube at the frame's centre, so only their
  // settings decide which colour wins there.
  auto addCamera = [](const char* name) {
    Node* eye = World::Get().CreateNode(name);
    eye->SetPosition({0, 0, -5});
    return eye->AddComponent<Camera>();
  };
  Camera* run = addCamera("Run");
  Camera* preview = addCamera("Preview");
  preview->overCanvases = true;
  preview->clearFlags = CameraClear::Depth;
  preview->cullingMask = LayerMask(layers::kPlayer);
  preview->depth = 10;
  Graphics::Get().Resize();
  RenderTexture* frame = Graphics::Get().FrameTarget();
  ASSERT_NE(frame, nullptr);
  auto framePixel = [&](int x, int y) { return frame->ColorTexture()->GetPixel(x, y); };
  // Draws a full frame and reads it back. framePixel does neither, so a call to it sees the frame
  // from the latest centre().
  auto centre = [&] {
    LayoutRenderPresent();
    frame->ReadBack();
    return framePixel(frame->Width() / 2, frame->Height() / 2);
  };
  EXPECT_TRUE(Near(centre(), {1, 0, 0, 1})) << "the preview's ball over the screen";
  EXPECT_TRUE(Near(framePixel(2, 2), {0, 0, 1, 1})) << "the preview clears only depth: the screen shows around the ball";
  preview->SetEnabled(false);
  EXPECT_TRUE(Near(centre(), {0, 0, 1, 1})) << "the run's camera draws under the screen";
  // With only the preview left, the ball still shows, so it does not rely on another camera having
  // drawn first.
  run->SetEnabled(false);
  preview->SetEnabled(true);
  EXPECT_TRUE(Near(centre(), {1, 0, 0, 1}));
}

}  // namespace
}  // namespace engine::testing
