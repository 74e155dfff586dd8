/*
 * Ties the UI and the renderer into the frame loop and registers their component types. The frame
 * function lays out the canvases, then fills the frame target in layers: cameras under the
 * canvases, the canvases, and cameras over them. Registration also tells the renderer how to
 * recognise nodes that belong to a canvas.
 */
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

void LayoutRenderPresent() {
  // Layout comes before the device check, so element rectangles are up to date even when nothing
  // can be drawn.
  LayoutAllCanvases();
  Graphics& graphics = Graphics::Get();
  RenderTexture* frame = graphics.FrameTarget();
  if (!graphics.IsOpen() || frame == nullptr) {
    if (PendingCaptures() > 0) ProcessScreenCaptures();  // logs each as impossible
    return;
  }
  graphics.ResetFrameStats();
  frame->Clear(Color(0.0f, 0.0f, 0.0f, 1.0f));
  RenderCameras(*frame, CameraPass::UnderCanvases);
  RenderCanvases(*frame);
  RenderCameras(*frame, CameraPass::OverCanvases);
  // Captures are taken after the last layer is drawn and before the frame is presented, so they
  // hold the cameras and the canvases together.
  ProcessScreenCaptures();
  graphics.Present();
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
