#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <exception>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

bool IsInLoadedScene(const Node* node) {
  return node != nullptr && !node->IsDestroyed() && node->GetScene() != nullptr && node->ActiveInHierarchy();
}

namespace {
constexpr const char* kDrawFailed = "a renderer failed to draw: ";

void RenderCamera(Camera& camera, RenderTexture& screen) {
  RenderTexture& target = camera.targetTexture ? *camera.targetTexture : screen;
  target.Bind();
  if (camera.clearFlags == CameraClear::SolidColor) {
    target.Clear(camera.backgroundColor);
  } else if (camera.clearFlags == CameraClear::Depth) {
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
  }
  RenderContext context;
  context.view = camera.ViewMatrix();
  context.projection = camera.ProjectionMatrix(static_cast<float>(target.Width()) / static_cast<float>(target.Height()));
  context.viewProjection = context.projection * context.view;
  Node* node = camera.GetNode();
  context.cameraPosition = node->Position();
  context.cameraRight = node->Right();
  context.cameraUp = node->Up();

  std::vector<Renderer*> opaque, blended;
  for (Renderer* renderer : Renderer::All()) {
    Node* owner = renderer->GetNode();
    if (renderer->IsDestroyed() || !renderer->Enabled() || !IsInLoadedScene(owner)) continue;
    if ((camera.cullingMask & (1u << owner->Layer())) == 0) continue;
    (renderer->Transparent() ? blended : opaque).push_back(renderer);
  }
  glm::vec3 eye = context.cameraPosition;
  std::stable_sort(blended.begin(), blended.end(), [&](Renderer* a, Renderer* b) {
    return glm::distance(a->GetNode()->Position(), eye) > glm::distance(b->GetNode()->Position(), eye);
  });

  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::Disable(GL_CULL_FACE);
  gl::Disable(GL_BLEND);
  gl::DepthMask(GL_TRUE);
  auto drawAll = [&](const std::vector<Renderer*>& list) {
    for (Renderer* renderer : list) {
      try {
        renderer->Draw(context);
      } catch (const std::exception& e) {
        Log::Error(std::string(kDrawFailed) + e.what());
      }
    }
  };
  drawAll(opaque);
  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl::DepthMask(GL_FALSE);
  drawAll(blended);
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_DEPTH_TEST);
  if (&target != &screen) screen.Bind();
}

}  // namespace

void RenderCameras(RenderTexture& screen) {
  if (!Graphics::Get().IsOpen()) return;
  std::vector<Camera*> cameras;
  for (Camera* camera : Camera::All()) {
    if (!camera->IsDestroyed() && camera->Enabled() && IsInLoadedScene(camera->GetNode())) cameras.push_back(camera);
  }
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  for (Camera* camera : cameras) RenderCamera(*camera, screen);
  screen.Bind();
}

}  // namespace engine
