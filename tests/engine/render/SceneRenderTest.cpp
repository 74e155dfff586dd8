/*
 * Draws cubes through a camera into the fixture's small target and compares single pixels with the
 * colours expected. Each cube from AddCube starts on the one material made in SetUp, so a colour
 * set on it reaches every cube that has no override or copy of its own. A test changes the scene,
 * calls Render, then looks at pixels; a later change shows only after another Render, because
 * Pixel looks at what was last read back.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/Layers.h"
#include "tests/engine/render/OffscreenFixture.h"

namespace engine::testing {
namespace {

class SceneRenderTest : public OffscreenFixture {
protected:
  void SetUp() override {
    OffscreenFixture::SetUp();
    // GTEST_SKIP in the base returns only from the base's SetUp, so without this check the scene
    // would be built with no device or target.
    if (IsSkipped()) return;
    Node* eye = World::Get().CreateNode("Camera");
    eye->SetPosition({0, 0, -5});
    camera = eye->AddComponent<Camera>();
    camera->backgroundColor = {0, 0, 0, 1};
    shared = std::make_shared<Material>("Unlit");
  }
  MeshRenderer* AddCube(const char* name, glm::vec3 position) {
    Node* node = World::Get().CreateNode(name);
    node->SetPosition(position);
    auto* renderer = node->AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::Primitive("Cube");
    renderer->SetSharedMaterial(shared);
    return renderer;
  }
  void Render() {
    RenderCameras(*target);
    target->ReadBack();
  }
  Camera* camera = nullptr;
  std::shared_ptr<Material> shared;
};

TEST_F(SceneRenderTest, ARedCubeAppearsWhereTheCameraPutsIt) {
  shared->SetColor("_Color", {1, 0, 0, 1});
  AddCube("Cube", {0.6f, 0, 0});
  Render();
  glm::vec3 screen = camera->WorldToScreenPoint({0.6f, 0, 0});
  // 36 is half the target's 72 pixels of width.
  ASSERT_GT(screen.x, 36.0f);  // +x is to the right of the view
  EXPECT_TRUE(Near(Pixel(static_cast<int>(screen.x), static_cast<int>(screen.y)), {1, 0, 0, 1}));
  EXPECT_TRUE(Near(Pixel(10, 78), {0, 0, 0, 1}));  // left of the view: background
  EXPECT_TRUE(Near(Pixel(36, 150), {0, 0, 0, 1}));
}

TEST_F(SceneRenderTest, APerRendererOverrideColoursThatCubeOnly) {
  MeshRenderer* left = AddCube("Left", {-1.2f, 0, 0});
  AddCube("Right", {1.2f, 0, 0});
  MaterialPropertyBlock block;
  block.SetColor("_Color", {1, 0, 0, 1});
  // The override is set before the shared colour changes, so a red left cube shows that the block
  // wins over a later change to the material too.
  left->SetPropertyBlock(block);
  shared->SetColor("_Color", {0, 1, 0, 1});  // the shared material still reaches the other cube
  Render();
  glm::vec3 l = camera->WorldToScreenPoint({-1.2f, 0, 0}), r = camera->WorldToScreenPoint({1.2f, 0, 0});
  EXPECT_TRUE(Near(Pixel(static_cast<int>(l.x), static_cast<int>(l.y)), {1, 0, 0, 1}));
  EXPECT_TRUE(Near(Pixel(static_cast<int>(r.x), static_cast<int>(r.y)), {0, 1, 0, 1}));
}

TEST_F(SceneRenderTest, TheCullingMaskAndInactiveNodesHideRenderers) {
  shared->SetColor("_Color", {1, 1, 1, 1});
  MeshRenderer* cube = AddCube("Cube", {0, 0, 0});
  cube->GetNode()->SetLayer(layers::kBlock);
  camera->cullingMask = ~LayerMask(layers::kBlock);
  Render();
  EXPECT_TRUE(Near(Pixel(36, 78), {0, 0, 0, 1}));
  // All layers are visible again, so the next black pixel can come only from the inactive node.
  camera->cullingMask = ~0u;
  cube->GetNode()->SetActive(false);
  Render();
  EXPECT_TRUE(Near(Pixel(36, 78), {0, 0, 0, 1}));
  // Bringing the cube back shows that it was in front of the tested pixel all along, and that the
  // two black results were not a misplaced cube.
  cube->GetNode()->SetActive(true);
  Render();
  EXPECT_TRUE(Near(Pixel(36, 78), {1, 1, 1, 1}));
}

TEST_F(SceneRenderTest, AskingARendererForItsMaterialDetachesItFromTheSharedOne) {
  MeshRenderer* a = AddCube("A", {-1.2f, 0, 0});
  AddCube("B", {1.2f, 0, 0});
  a->GetMaterial()->SetColor("_Color", {0, 0, 1, 1});
  // Changed after A took its own material: were A still on the shared one, it would turn yellow as
  // well.
  shared->SetColor("_Color", {1, 1, 0, 1});
  Render();
  glm::vec3 l = camera->WorldToScreenPoint({-1.2f, 0, 0}), r = camera->WorldToScreenPoint({1.2f, 0, 0});
  EXPECT_TRUE(Near(Pixel(static_cast<int>(l.x), static_cast<int>(l.y)), {0, 0, 1, 1}));
  EXPECT_TRUE(Near(Pixel(static_cast<int>(r.x), static_cast<int>(r.y)), {1, 1, 0, 1}));
}

}  // namespace
}  // namespace engine::testing
