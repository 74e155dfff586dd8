/*
 * Checks the two-step frame path: PrepareFrame reports what differs from the last drawn frame,
 * split into scene and canvases, and DrawPreparedFrame then draws it. The fixture builds a small
 * world for each test and keeps handles to the parts the tests alter. One test makes a single
 * change at a time and checks which flag it raises; the other compares the pixels of a canvas-only
 * redraw with those of a forced whole redraw. Both draw a first frame before altering anything,
 * because a frame never drawn counts as changed itself.
 */
#include "engine/ui/UiFrame.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/PictureChanges.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "tests/engine/render/OffscreenFixture.h"

namespace engine::testing {
namespace {

// A camera looking at a cube, under a canvas of three overlapping images, in
// the offscreen device's frame target (72 x 156 pixels for 720 x 1560 design pixels).
class UiFrameTest : public OffscreenFixture {
protected:
  void SetUp() override {
    OffscreenFixture::SetUp();
    // A skip in the base SetUp only leaves that function, so this one has to stop by itself before
    // it builds a world for a device that is not there.
    if (IsSkipped()) return;
    World& world = World::Get();
    Node* eye = world.CreateNode("Camera");
    eye->SetPosition({0, 0, -5});
    camera = eye->AddComponent<Camera>();
    cube = world.CreateNode("Cube");
    auto* renderer = cube->AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::Primitive("Cube");
    material = std::make_shared<Material>("Unlit");
    renderer->SetSharedMaterial(material);
    canvas = world.CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    // Back covers x 60 to 660 and y 480 to 1080, so it lies under both others. Disc and Front
    // share x 320 to 400 and y 700 to 800, and both are translucent, so a wrong draw order or a
    // double blend there alters the pixels.
    back = AddImage("Back", {360, 780}, {600, 600}, {0.2f, 0.2f, 0.8f, 1.0f});
    disc = AddImage("Disc", {300, 700}, {200, 200}, {1.0f, 0.5f, 0.0f, 0.7f});
    AddImage("Front", {420, 760}, {200, 120}, {0.0f, 1.0f, 0.3f, 0.5f});
    Graphics::Get().Resize();
  }
  Image* AddImage(const char* name, glm::vec2 centre, glm::vec2 size, const Color& color) {
    Node* node = World::Get().CreateNode(name, canvas);
    auto* rect = node->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->anchoredPosition = centre;
    rect->sizeDelta = size;
    auto* image = node->AddComponent<Image>();
    image->color = color;
    return image;
  }
  std::vector<glm::vec4> FramePixels() {
    RenderTexture* frame = Graphics::Get().FrameTarget();
    // ReadBack has to come before the GetPixel loop. Pixels are listed row by row, pixel (x, y) at
    // y * width + x, so two lists can be compared index by index.
    frame->ReadBack();
    std::vector<glm::vec4> pixels;
    for (int y = 0; y < frame->Height(); ++y) {
      for (int x = 0; x < frame->Width(); ++x) pixels.push_back(frame->ColorTexture()->GetPixel(x, y));
    }
    return pixels;
  }
  void DrawIfChanged() {
    if (PrepareFrame().Any()) DrawPreparedFrame();
  }
  Camera* camera = nullptr;
  Node* cube = nullptr;
  std::shared_ptr<Material> material;
  Node* canvas = nullptr;
  Image* back = nullptr;
  Image* disc = nullptr;
};

TEST_F(UiFrameTest, EachKindOfVisibleChangeIsSeenAndAFrameLikeTheLastDrawnIsNot) {
  EXPECT_TRUE(PrepareFrame().Any()) << "nothing drawn yet";
  DrawPreparedFrame();
  EXPECT_FALSE(PrepareFrame().Any());
  struct Case {
    const char* name;
    std::function<void()> change;
    bool scene;
    bool canvases;
  };
  // No image or material uses this texture; writing a pixel to it is still expected to count as a
  // scene change.
  auto texture = std::make_shared<Texture>(4, 4);
  // The cases share one world and run in order: showing the disc again is a change only because
  // the case before hid it. Both flags are checked, so a canvas change that also marks the scene
  // fails.
  const Case cases[] = {
      {"an image moved", [&] { disc->GetNode()->GetComponent<RectTransform>()->anchoredPosition.x += 30.0f; }, false, true},
      {"an image turned", [&] { disc->GetNode()->Rotate({0, 0, 1}, 5.0f); }, false, true},
      {"an image's colour", [&] { back->color = {0.9f, 0.1f, 0.1f, 1.0f}; }, false, true},
      {"an image hidden", [&] { disc->GetNode()->SetActive(false); }, false, true},
      {"an image shown again", [&] { disc->GetNode()->SetActive(true); }, false, true},
      {"a cube moved", [&] { cube->SetPosition({0.5f, 0, 0}); }, true, false},
      {"a cube hidden", [&] { cube->SetActive(false); }, true, false},
      {"a material's colour", [&] { material->SetColor("_Color", {0, 1, 0, 1}); }, true, false},
      {"a camera's background", [&] { camera->backgroundColor = {0.5f, 0.5f, 0.5f, 1.0f}; }, true, false},
      {"a camera turned off", [&] { camera->SetEnabled(false); }, true, false},
      {"a texture's pixels", [&] { texture->SetPixel(1, 1, {1, 1, 1, 1}); }, true, false},
      {"the window's size", [&] { Graphics::Get().Resize(); }, true, false},
  };
  for (const Case& c : cases) {
    c.change();
    const FrameChange change = PrepareFrame();
    EXPECT_EQ(change.scene, c.scene) << c.name;
    EXPECT_EQ(change.canvases, c.canvases) << c.name;
    DrawPreparedFrame();
    EXPECT_FALSE(PrepareFrame().Any()) << "after " << c.name << " was drawn";
  }
}

TEST_F(UiFrameTest, RedrawingOnlyAroundWhatChangedGivesTheWholeRedrawsPicture) {
  DrawIfChanged();
  const std::vector<glm::vec4> before = FramePixels();
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  // Ten design pixels make one target pixel, so the move of (40, -25) is 4 pixels across and 2.5
  // down. The disc's top and bottom edges then fall in mid-pixel, where a redraw area cut too
  // small would show. The steps add up: the turn acts on the moved disc.
  const Step steps[] = {
      {"the disc moved", [&] { disc->GetNode()->GetComponent<RectTransform>()->anchoredPosition += glm::vec2(40, -25); }},
      {"the disc turned", [&] { disc->GetNode()->Rotate({0, 0, 1}, 17.0f); }},
      {"the disc faded", [&] { disc->color.a = 0.3f; }},
  };
  for (const Step& step : steps) {
    step.change();
    const FrameChange change = PrepareFrame();
    // If the scene were flagged too, the first draw would already be a whole one and the
    // comparison would prove nothing.
    ASSERT_TRUE(change.canvases && !change.scene) << step.name;
    DrawPreparedFrame();
    const std::vector<glm::vec4> partial = FramePixels();
    // The same frame drawn whole.
    PictureChanges::Mark();
    ASSERT_TRUE(PrepareFrame().scene);
    DrawPreparedFrame();
    const std::vector<glm::vec4> whole = FramePixels();
    int differing = 0;
    // The comparison is exact, with no tolerance, and yields one bool for all four channels, so
    // this counts pixels.
    for (std::size_t i = 0; i < whole.size(); ++i) differing += partial[i] != whole[i];
    EXPECT_EQ(differing, 0) << step.name;
  }
  // Guards against an empty success: if no step reached the picture, partial and whole would agree
  // anyway.
  int changed = 0;
  const std::vector<glm::vec4> after = FramePixels();
  for (std::size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
  EXPECT_GT(changed, 20) << "the steps changed the picture";
}

}  // namespace
}  // namespace engine::testing
