// The browser's window: the page's canvas (id "canvas") with a WebGL 2
// context. The canvas is laid out at the design shape inside the viewport and
// its drawing buffer has the device's pixels, so the picture stays sharp on a
// phone. The page shows a frame when the frame's callback returns: there is
// no buffer swap, and waiting for events is the browser's own business.
#include "engine/render/Graphics.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/PictureChanges.h"

namespace engine {
namespace {
constexpr const char* kCanvas = "#canvas";
constexpr const char* kNoContext = "no WebGL 2 context on the page's canvas: ";

// Lays the canvas out in the viewport and gives its drawing buffer the
// device's pixels for that size.
void LayOutCanvas() {
  const int viewportW = EM_ASM_INT({ return window.innerWidth; });
  const int viewportH = EM_ASM_INT({ return window.innerHeight; });
  const glm::vec4 box = FitCanvas({static_cast<float>(viewportW), static_cast<float>(viewportH)});
  EM_ASM({
    var canvas = document.getElementById("canvas");
    canvas.style.position = "absolute";
    canvas.style.left = $0 + "px";
    canvas.style.top = $1 + "px";
  }, box.x, box.y);
  emscripten_set_element_css_size(kCanvas, box.z, box.w);
  const double ratio = emscripten_get_device_pixel_ratio();
  emscripten_set_canvas_element_size(kCanvas, std::max(1, static_cast<int>(std::lround(box.z * ratio))),
                                     std::max(1, static_cast<int>(std::lround(box.w * ratio))));
}

EM_BOOL OnViewportResized(int /*type*/, const EmscriptenUiEvent* /*event*/, void* graphics) {
  LayOutCanvas();
  static_cast<Graphics*>(graphics)->Resize();
  return EM_FALSE;
}

}  // namespace

bool Graphics::CreateContext(bool /*es*/) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.antialias = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = emscripten_webgl_create_context(kCanvas, &attributes);
  if (handle <= 0) return false;
  emscripten_webgl_make_context_current(handle);
  context_ = reinterpret_cast<void*>(static_cast<std::intptr_t>(handle));
  es_ = true;
  return true;
}

bool Graphics::Open(const GraphicsOptions& options) {
  if (IsOpen()) Close();
  LayOutCanvas();
  if (!CreateContext(true)) {
    Log::Error(std::string(kNoContext) + "the browser refused it");
    return false;
  }
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnViewportResized);
  return FinishOpen(options.offscreen);
}

void Graphics::Close() {
  frame_.reset();
  windowTarget_.reset();
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  if (context_ != nullptr) {
    emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<std::intptr_t>(context_)));
  }
  context_ = nullptr;
  generation_ = NextGeneration();
}

glm::ivec2 Graphics::DrawableSize() const {
  if (!IsOpen()) return {Screen::Width(), Screen::Height()};
  int w = 0, h = 0;
  emscripten_get_canvas_element_size(kCanvas, &w, &h);
  return {w, h};
}

void Graphics::WaitForEvent(double /*seconds*/) {}

void Graphics::SwapBuffers() {}

}  // namespace engine
