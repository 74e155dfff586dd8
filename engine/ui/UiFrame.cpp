#include "engine/ui/UiFrame.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>
#include <vector>

#include <glm/common.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Capture.h"
#include "engine/render/Graphics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/scene/PictureChanges.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

void DispatchUiPointerEvents() { EventSystem::Get().Process(); }

namespace {
// What the last drawn frame looked like, and what the prepared one looks like.
struct PictureState {
  bool drawn = false;
  std::uint64_t cameras = 0;
  std::uint64_t canvases = 0;
  std::uint64_t stamp = 0;
};
PictureState drawnPicture;
PictureState preparedPicture;
bool preparedAnimating = false;
// Only the canvases of the prepared frame differ from the last one drawn.
bool preparedCanvasesOnly = false;
// The frame target holds the last picture drawn (it was drawn there).
bool frameTargetHoldsPicture = false;

// The pixels of `target` that a canvas-space box (min x, min y, max x, max y)
// touches, with a pixel to spare on each side for filtering.
glm::ivec4 PixelArea(const glm::vec4& box, const RenderTexture& target) {
  const glm::vec2 scale = glm::vec2(target.Width(), target.Height()) / Canvas::Size();
  const int x0 = std::max(static_cast<int>(std::floor(box.x * scale.x)) - 1, 0);
  const int y0 = std::max(static_cast<int>(std::floor(box.y * scale.y)) - 1, 0);
  const int x1 = std::min(static_cast<int>(std::ceil(box.z * scale.x)) + 1, target.Width());
  const int y1 = std::min(static_cast<int>(std::ceil(box.w * scale.y)) + 1, target.Height());
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}
}  // namespace

FrameChange PrepareFrame() {
  LayoutAllCanvases();
  if (!Graphics::Get().IsOpen()) return {};
  preparedPicture.drawn = true;
  preparedPicture.canvases = PrepareCanvases();
  preparedPicture.cameras = CameraPictureSignature(preparedAnimating);
  preparedPicture.stamp = PictureChanges::Stamp();
  FrameChange change;
  change.scene = !drawnPicture.drawn || preparedAnimating || preparedPicture.cameras != drawnPicture.cameras ||
                 preparedPicture.stamp != drawnPicture.stamp;
  change.canvases = !drawnPicture.drawn || preparedPicture.canvases != drawnPicture.canvases;
  preparedCanvasesOnly = change.canvases && !change.scene;
  return change;
}

void DrawPreparedFrame() {
  Graphics& graphics = Graphics::Get();
  // When only the canvases changed (a menu's slow motion), the frame is drawn
  // into the frame target, which keeps the picture from one frame to the
  // next, and only around what changed; otherwise straight into the window.
  RenderTexture* frame = graphics.DrawTarget(PendingCaptures() > 0 || preparedCanvasesOnly);
  if (frame == nullptr) {
    if (PendingCaptures() > 0) ProcessScreenCaptures();  // logs each as impossible
    return;
  }
  const bool intoFrameTarget = frame == graphics.FrameTarget();
  std::optional<glm::ivec4> area;
  if (preparedCanvasesOnly && intoFrameTarget && frameTargetHoldsPicture) {
    if (std::optional<glm::vec4> changed = PreparedCanvasesChangedArea()) area = PixelArea(*changed, *frame);
  }
  graphics.ResetFrameStats();
  graphics.SetRedrawArea(area);
  frame->Clear(Color(0.0f, 0.0f, 0.0f, 1.0f));
  RenderCameras(*frame, CameraPass::UnderCanvases);
  DrawPreparedCanvases(*frame);
  RenderCameras(*frame, CameraPass::OverCanvases);
  graphics.SetRedrawArea(std::nullopt);
  graphics.ApplyRedrawArea();
  ProcessScreenCaptures();
  graphics.Present();
  frameTargetHoldsPicture = intoFrameTarget;
  KeepPreparedCanvases();
  // Drawing may itself mark changes (a capture reads pixels back): the picture
  // just drawn is the one prepared, so later frames compare with it.
  drawnPicture = preparedPicture;
  drawnPicture.stamp = PictureChanges::Stamp();
}

void PrepareTextures() {
  if (!Graphics::Get().IsOpen()) return;
  std::unordered_set<const Texture*> seen;
  auto prepare = [&](const std::shared_ptr<Texture>& texture) {
    if (texture && seen.insert(texture.get()).second) texture->Bind(0);
  };
  std::vector<const Node*> stack;
  for (Scene* scene : World::Get().LoadedScenes()) {
    for (Node* root : scene->Roots()) stack.push_back(root);
  }
  while (!stack.empty()) {
    const Node* node = stack.back();
    stack.pop_back();
    for (const auto& component : node->Components()) {
      if (component->IsDestroyed()) continue;
      if (const auto* image = dynamic_cast<const Image*>(component.get()); image != nullptr && image->sprite) {
        prepare(image->sprite->texture);
      } else if (const auto* renderer = dynamic_cast<const Renderer*>(component.get()); renderer && renderer->SharedMaterial()) {
        prepare(renderer->SharedMaterial()->MainTexture());
      }
    }
    for (std::size_t i = 0; i < node->ChildCount(); ++i) stack.push_back(node->Child(i));
  }
}

void LayoutRenderPresent() {
  PrepareFrame();
  DrawPreparedFrame();
}

void RegisterRenderAndUiComponents() {
  RegisterRenderComponents();
  RegisterUiComponents();
}

void RegisterUiComponents() {
  ComponentRegistry& registry = ComponentRegistry::Get();
  registry.Register<Canvas>("Canvas");
  registry.Register<Image>("Image");
  registry.Register<CircleImage>("CircleImage");
  registry.Register<Text>("Text");
  registry.Register<Button>("Button");
  registry.Register<Slider>("Slider");
  registry.Register<ScrollRect>("ScrollRect");
  registry.Register<RectMask>("RectMask");
  // Particle systems in a canvas tree are drawn by the canvas, not the cameras.
  Renderer::SetCanvasMembership([](const Node& node) { return CanvasOf(node) != nullptr; });
}

}  // namespace engine
