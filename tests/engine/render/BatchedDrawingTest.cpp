// Culling, instancing and merged UI runs draw exactly the picture that drawing
// every renderer and UI run on its own draws, with fewer draw calls.
#include <cstdint>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/AppFolders.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/OffscreenFixture.h"

namespace engine::testing {
namespace {

constexpr int kWidth = 180, kHeight = 390;

class BatchedDrawingTest : public OffscreenFixture {
protected:
  void SetUp() override {
    OffscreenFixture::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be checked here
    // before graphics objects are made. TearDown still runs then, with picture null.
    if (IsSkipped()) return;
    AppFolders::Set(AppFolders::Discover(temp.Path() / "data"));
    Screen::SetSize(kWidth, kHeight);
    picture = std::make_unique<RenderTexture>(kWidth, kHeight);
  }
  void TearDown() override {
    picture.reset();
    // Graphics is shared, and a test may end with batching off.
    Graphics::Get().SetBatching(true);
    OffscreenFixture::TearDown();
  }

  Node* Add(const char* name, const char* mesh, glm::vec3 position, const std::shared_ptr<Material>& material,
            const Color* colour = nullptr) {
    Node* node = World::Get().CreateNode(name);
    node->SetPosition(position);
    auto* renderer = node->AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::Primitive(mesh);
    renderer->SetSharedMaterial(material);
    if (colour != nullptr) {
      // The colour goes into a property block and not into the material, so cubes of different
      // colours still share one material.
      MaterialPropertyBlock block;
      block.SetColor("_Color", *colour);
      renderer->SetPropertyBlock(block);
    }
    return node;
  }

  RectTransform* Box(Node* parent, glm::vec2 centre, glm::vec2 size) {
    Node* node = World::Get().CreateNode("Box", parent);
    auto* rect = node->AddComponent<RectTransform>();
    // Both anchors sit on one corner of the parent, so centre is measured from there and the size
    // does not depend on the parent's.
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->anchoredPosition = centre;
    rect->sizeDelta = size;
    return rect;
  }

  // A track of cubes in two colours running out of view and behind the
  // camera, blocks parked far away, blended planes overlapping each other
  // with a particle burst between them, a lit ball with a trail, and a screen
  // of overlapping images and texts in two textures.
  void BuildScene() {
    World& world = World::Get();
    Node* eye = world.CreateNode("Camera");
    eye->SetPosition({0, 4, -4});
    eye->SetEulerAngles({30, 0, 0});
    eye->AddComponent<Camera>()->backgroundColor = {0.1f, 0.1f, 0.2f, 1};
    auto lit = std::make_shared<Material>("Standard");
    lit->SetColor("_EmisColor", {0.05f, 0.05f, 0.1f, 1});
    auto glass = std::make_shared<Material>("Unlit");
    glass->transparent = true;
    const Color red{0.9f, 0.2f, 0.3f, 1}, blue{0.2f, 0.6f, 0.9f, 1}, tint{0.2f, 1.0f, 0.4f, 0.5f};
    // z runs from -6.8 to 100.3 with the camera at z -4, so the first two cubes are behind it.
    // From i = 0 on, the colour changes after every second cube: 0 and 1 are red, 2 and 3 blue.
    for (int i = -4; i < 60; ++i) {
      Node* block = Add("Block", "Cube", {static_cast<float>(i % 3) - 1.0f, 0.0f, 1.7f * static_cast<float>(i)}, lit,
                        i % 4 < 2 ? &red : &blue);
      block->SetLocalScale({1.2f, 0.3f, 1.2f});
      block->SetLocalEulerAngles({0, static_cast<float>(i * 7), 0});
    }
    for (int i = 0; i < 5; ++i) Add("Parked", "Cube", {5000, 5000, 5000}, lit, &red);
    // The planes are 1.5 wide but only 0.4 apart sideways, so they overlap and their drawing order
    // shows. Their depths run from 2.0 to 5.5; the sparks at z 3.9 start between the third plane
    // at 3.4 and the fourth at 4.1.
    for (int i = 0; i < 6; ++i) {
      Node* plane = Add("Glass", "Quad", {0.4f * static_cast<float>(i) - 1.0f, 0.8f, 2.0f + 0.7f * static_cast<float>(i)}, glass,
                        i % 2 == 0 ? &tint : nullptr);
      plane->SetLocalScale(glm::vec3(1.5f));
    }
    Node* sparks = world.CreateNode("Sparks");
    sparks->SetPosition({0, 0.8f, 3.9f});
    auto* system = sparks->AddComponent<ParticleSystem>();
    system->rateOverTime = 0.0f;
    system->startLifetime = 100.0f;
    system->startSpeed = 1.0f;
    system->startSize = 0.2f;
    system->bursts = {{0.0f, 40}};
    system->looping = false;
    system->duration = 100.0f;
    system->Play();
    system->Simulate(0.3f);
    Node* ball = Add("Ball", "Sphere", {0.3f, 1.2f, 1.0f}, lit);
    auto* trail = ball->AddComponent<TrailRenderer>();
    trail->SetSharedMaterial(glass);
    // Runs by hand while the ball is at its first position; the move comes afterwards, so that the
    // two places differ when the frame is drawn.
    trail->LateUpdate();
    ball->SetPosition({-0.2f, 1.0f, 1.5f});

    Node* canvas = world.CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    auto checker = std::make_shared<Texture>(2, 2);
    checker->SetPixels(0, 0, 2, 2, {255, 255, 255, 255, 40, 40, 40, 255, 40, 40, 40, 255, 255, 255, 255, 255});
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = checker;
    sprite->rect = {0, 0, 2, 2};
    // Rows are 120 apart and panels 110 high, so rows do not overlap each other. Within a row the
    // panel lies under everything, and the half-clear badge covers part of the label, so merging
    // runs by texture in the wrong order would change pixels.
    for (int row = 0; row < 5; ++row) {
      float y = 1400.0f - 120.0f * static_cast<float>(row);
      auto* panel = Box(canvas, {360, y}, {680, 110})->GetNode()->AddComponent<Image>();
      panel->color = {0.3f, 0.3f, 0.35f, 0.8f};
      Box(canvas, {120, y}, {90, 90})->GetNode()->AddComponent<Image>()->sprite = sprite;
      auto* label = Box(canvas, {360, y}, {300, 80})->GetNode()->AddComponent<Text>();
      label->text = "Song " + std::to_string(row);
      label->fontSize = 60;
      // Over the label: must stay above it.
      auto* badge = Box(canvas, {330, y}, {60, 60})->GetNode()->AddComponent<Image>();
      badge->color = {1.0f, 0.8f, 0.1f, 0.6f};
      Box(canvas, {600, y}, {90, 90})->GetNode()->AddComponent<Image>()->sprite = sprite;
    }
  }

  struct Frame {
    std::vector<std::uint8_t> pixels;
    int drawCalls = 0;
    int culled = 0;
  };
  Frame Draw(bool batching) {
    Graphics& graphics = Graphics::Get();
    graphics.SetBatching(batching);
    // Reset before drawing, so the counts returned belong to this frame alone.
    graphics.ResetFrameStats();
    LayoutAllCanvases();
    picture->Clear({0, 0, 0, 1});
    RenderCameras(*picture);
    RenderCanvases(*picture);
    picture->ReadBack();
    return {picture->ColorTexture()->GetPixels(0, 0, kWidth, kHeight), graphics.DrawCalls(), graphics.Culled()};
  }

  std::unique_ptr<RenderTexture> picture;
};

int DifferentPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  int different = 0;
  // A pixel counts once however many of its channels differ. Only the length both pictures share
  // is compared, and two empty ones give 0, which is why the test asserts the size first.
  for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
    different += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3];
  }
  return different;
}

TEST_F(BatchedDrawingTest, BatchedDrawingGivesThePlainPicture) {
  BuildScene();
  Frame plain = Draw(false);
  Frame batched = Draw(true);
  ASSERT_EQ(plain.pixels.size(), static_cast<std::size_t>(kWidth * kHeight * 4));
  EXPECT_EQ(DifferentPixels(plain.pixels, batched.pixels), 0);
  // With batching off nothing is culled either: the one switch governs both.
  EXPECT_EQ(plain.culled, 0);
  EXPECT_GE(batched.culled, 5);  // at least the parked blocks
  EXPECT_LT(batched.drawCalls * 4, plain.drawCalls);
  // The scene is not empty: the plain picture differs from the bare background.
  Frame again = Draw(false);
  // A plain frame after the batched one must match the first, so batching leaves nothing behind
  // that alters the picture.
  EXPECT_EQ(DifferentPixels(plain.pixels, again.pixels), 0);
  World::Get().Clear();
  Frame empty = Draw(false);
  // Clearing the world removes the camera too, so the empty frame holds just the black that Draw
  // clears to. More than 17550 of the 70200 pixels must differ from it.
  EXPECT_GT(DifferentPixels(plain.pixels, empty.pixels), kWidth * kHeight / 4);
}

// The far-to-near order of blended renderers is kept from the last frame only
// while nothing moved: each move below makes the other plane the nearer one.
TEST_F(BatchedDrawingTest, MovingABlendedRendererOrTheCameraSortsAgain) {
  struct Case {
    const char* what;
    void (*move)(Node* eye, Node* near, Node* far);
  };
  // At first the planes are 5 and 5.5 deep from the camera. The first move puts the far plane at
  // depth 4. The second leaves the planes in place, but from the new camera position the far one
  // is about 7.92 away and the near one about 8.04.
  const Case cases[] = {
      {"the far plane comes nearer", [](Node*, Node*, Node* far) { far->SetPosition({0.3f, 0.0f, -1.0f}); }},
      {"the camera moves round to the far plane's side",
       [](Node* eye, Node*, Node*) {
         eye->SetPosition({6.0f, 0.0f, -5.0f});
         eye->SetEulerAngles({0.0f, -50.0f, 0.0f});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World& world = World::Get();
    Node* eye = world.CreateNode("Camera");
    eye->SetPosition({0, 0, -5});
    eye->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
    auto glass = std::make_shared<Material>("Unlit");
    glass->transparent = true;
    // Partly clear colours make the order visible: with usual alpha blending on black, red over
    // green gives 0.6 red and 0.24 green, and the other order swaps the two amounts.
    const Color red{1, 0, 0, 0.6f}, green{0, 1, 0, 0.6f};
    Node* near = Add("Near", "Quad", {-0.3f, 0, 0}, glass, &red);
    Node* far = Add("Far", "Quad", {0.3f, 0, 0.5f}, glass, &green);
    near->SetLocalScale(glm::vec3(3.0f));
    far->SetLocalScale(glm::vec3(3.0f));
    Draw(true);  // the order to be kept while nothing moves
    c.move(eye, near, far);
    // Drawn straight after the move, so that it meets the order kept by the first draw; a plain
    // frame in between could refresh it.
    Frame batched = Draw(true);
    Frame plain = Draw(false);
    EXPECT_EQ(DifferentPixels(plain.pixels, batched.pixels), 0);
    EXPECT_EQ(batched.culled, 0);
    // The next case needs an empty world, or this case's camera and planes would be drawn along
    // with its own.
    world.Clear();
  }
}


// Blended draws of alpha 0 change no pixel, so they are left out: a UI tap
// catcher over the whole screen and a faded-out plane in front of the scene.
TEST_F(BatchedDrawingTest, DrawsOfAlphaZeroAreLeftOutAndThePictureStays) {
  BuildScene();
  Frame before = Draw(true);
  auto glass = std::make_shared<Material>("Unlit");
  glass->transparent = true;
  const Color faded{1, 1, 1, 0};
  Add("Faded", "Quad", {0, 1, 0}, glass, &faded)->SetLocalScale(glm::vec3(20.0f));
  Node* canvas = World::Get().CreateNode("Catcher");
  canvas->AddComponent<Canvas>();
  Box(canvas, {360, 780}, {720, 1560})->GetNode()->AddComponent<Image>()->color = faded;
  Frame after = Draw(true);
  EXPECT_EQ(DifferentPixels(before.pixels, after.pixels), 0);
  EXPECT_EQ(after.drawCalls, before.drawCalls);
  // Seen at all, each would cost a draw call of its own.
  EXPECT_GT(Draw(false).drawCalls, before.drawCalls);
}

// Glows of two materials that name one sprite, in different colours and
// one behind the other, are drawn far to near as instances of one call.
TEST_F(BatchedDrawingTest, GlowsOfMaterialsNamingOneSpriteTakeOneDrawCall) {
  AppFolders::Set(AppFolders::Discover(temp.Path() / "data"));
  World& world = World::Get();
  Node* eye = world.CreateNode("Camera");
  eye->SetPosition({0, 4, -4});
  eye->SetEulerAngles({30, 0, 0});
  eye->AddComponent<Camera>()->backgroundColor = {0.1f, 0.1f, 0.2f, 1};
  const nlohmann::json rim = {{"shader", "Unlit"}, {"transparent", true}, {"textures", {{"_MainTex", "Atlas/Run#Glow"}}},
                              {"colors", {{"_Color", {1, 1, 1, 0.55}}}}};
  nlohmann::json top = rim;
  top["colors"]["_Color"] = {0.3, 1, 0.5, 0.8};
  const std::shared_ptr<Material> materials[] = {Material::FromJson(rim, "rim"), Material::FromJson(top, "top")};
  ASSERT_NE(materials[0]->MainTexture(), nullptr);
  EXPECT_EQ(materials[0]->MainTexture(), materials[1]->MainTexture());
  constexpr int kGlows = 12;
  for (int i = 0; i < kGlows; ++i) {
    Node* glow = Add("Glow", "Quad", {0.3f * static_cast<float>(i % 4) - 0.5f, 0.5f, 1.0f + 0.6f * static_cast<float>(i)},
                     materials[i % 2]);
    glow->SetLocalScale(glm::vec3(2.0f));
  }
  Frame plain = Draw(false);
  Frame batched = Draw(true);
  EXPECT_EQ(plain.drawCalls, kGlows);
  EXPECT_EQ(batched.drawCalls, 1);
  EXPECT_EQ(DifferentPixels(plain.pixels, batched.pixels), 0);
}

}  // namespace
}  // namespace engine::testing
