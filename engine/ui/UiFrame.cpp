#include "engine/ui/UiFrame.h"

#include "engine/render/Camera.h"
#include "engine/render/Capture.h"
#include "engine/render/Graphics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/PictureChanges.h"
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
  return change;
}

void DrawPreparedFrame() {
  Graphics& graphics = Graphics::Get();
  RenderTexture* frame = graphics.DrawTarget(PendingCaptures() > 0);
  if (frame == nullptr) {
    if (PendingCaptures() > 0) ProcessScreenCaptures();  // logs each as impossible
    return;
  }
  graphics.ResetFrameStats();
  frame->Clear(Color(0.0f, 0.0f, 0.0f, 1.0f));
  RenderCameras(*frame, CameraPass::UnderCanvases);
  DrawPreparedCanvases(*frame);
  RenderCameras(*frame, CameraPass::OverCanvases);
  ProcessScreenCaptures();
  graphics.Present();
  // Drawing may itself mark changes (a capture reads pixels back): the picture
  // just drawn is the one prepared, so later frames compare with it.
  drawnPicture = preparedPicture;
  drawnPicture.stamp = PictureChanges::Stamp();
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
