/*
 * Holds the part of the device that desktop and browser share: fitting the window, finishing an
 * open, choosing the frame's target and showing it. The platform's Open creates a context and then
 * calls FinishOpen, which loads the GL functions before Resize builds any target with them. For a
 * frame, DrawTarget picks the window or the offscreen target and remembers the choice in
 * drewToFrame_, which Present reads to decide whether a copy is needed. Targets may be replaced by
 * Resize or released by DrawTarget, so their pointers should not be kept across frames.
 */
#include "engine/render/Graphics.h"

#include <algorithm>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/PictureChanges.h"
#include "engine/core/ServiceSlot.h"

namespace engine {
namespace {
constexpr const char* kMissingFunction = "the OpenGL context lacks ";
constexpr const char* kRendererLine = "renderer: ";
}  // namespace

// LeakSanitizer counts disables per thread, so the object must be destroyed on the thread that
// made it.
DriverAllocations::DriverAllocations() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
}

DriverAllocations::~DriverAllocations() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
}

Graphics& Graphics::Get() {
  // The attached services' instance wins over the process-wide fallback, so the answer can change
  // when services attach or detach.
  if (auto* owner = ServiceSlot<Graphics>::Attached()) return owner->Instance();
  static Graphics graphics;
  return graphics;
}

// Generations count across every Graphics of the process, so that a GPU
// object made for one set of services never takes another's context for its own.
unsigned Graphics::NextGeneration() {
  static unsigned generations = 0;
  // The first value is 1, leaving 0 to a Graphics that was never opened.
  return ++generations;
}

Graphics::Graphics() = default;

Graphics::~Graphics() {
  // A set of services torn down with its renderer open lets go of the window.
  if (IsOpen()) Close();
}

glm::ivec2 FitPortraitWindow(glm::ivec2 display) {
  constexpr int kDesignWidth = 720, kDesignHeight = 1560;
  if (display.x <= 0 || display.y <= 0) return {kDesignWidth / 2, kDesignHeight / 2};
  // A 1920 x 1040 display gives min(1560, 936) = 936 high, the width limit of 4160 does not bind,
  // and the width becomes 432.
  int height = std::min(kDesignHeight, display.y * 9 / 10);
  height = std::min(height, display.x * kDesignHeight / kDesignWidth);
  // A height of 1 or 0 would be no usable window; at 2 the width still rounds down to 0, hence the
  // max below.
  height = std::max(height, 2);
  return {std::max(1, height * kDesignWidth / kDesignHeight), height};
}

glm::vec4 FitCanvas(glm::vec2 viewport) {
  constexpr float kShape = 720.0f / 1560.0f;
  // Written as a negated comparison so that NaN is rejected too.
  if (!(viewport.x > 0.0f) || !(viewport.y > 0.0f)) return {0.0f, 0.0f, 0.0f, 0.0f};
  // A landscape viewport of 844 x 390 is limited by its height: the size is 180 x 390 and the left
  // margin 332.
  glm::vec2 size = viewport.x <= viewport.y * kShape ? glm::vec2(viewport.x, viewport.x / kShape)
                                                     : glm::vec2(viewport.y * kShape, viewport.y);
  return {(viewport.x - size.x) * 0.5f, (viewport.y - size.y) * 0.5f, size.x, size.y};
}

bool Graphics::FinishOpen(bool offscreen) {
  if (const char* missing = gl::LoadFunctions()) {
    Log::Error(std::string(kMissingFunction) + missing);
    Close();
    return false;
  }
  offscreen_ = offscreen;
  generation_ = NextGeneration();
  Resize();
  Log::Info(kRendererLine + RendererName());
  return true;
}

std::string Graphics::RendererName() const {
  if (!IsOpen()) return "none";
  auto text = [](GLenum name) {
    const GLubyte* s = gl::GetString(name);
    return s != nullptr ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  std::string version = text(GL_VERSION);
  // OpenGL ES versions already start with "OpenGL", while desktop ones start with the number.
  if (version.rfind("OpenGL", 0) != 0) version = "OpenGL " + version;
  return version + " / " + text(GL_RENDERER);
}

void Graphics::Resize() {
  if (!IsOpen()) return;
  glm::ivec2 size = DrawableSize();
  Screen::SetSize(size.x, size.y);
  // In a window the frame target is made when a frame first needs it.
  if ((offscreen_ && !frame_) || (frame_ && (frame_->Width() != size.x || frame_->Height() != size.y))) {
    frame_ = std::make_unique<RenderTexture>(size.x, size.y);
  }
  if (!windowTarget_ || windowTarget_->Width() != size.x || windowTarget_->Height() != size.y) {
    windowTarget_ = RenderTexture::Window(size.x, size.y);
  }
  PictureChanges::Mark();
}

RenderTexture* Graphics::DrawTarget(bool forCapture) {
  if (!IsOpen()) return nullptr;
  drewToFrame_ = forCapture || offscreen_;
  if (!drewToFrame_) {
    // A window that has drawn straight into itself for a while (a run) lets
    // the frame target go: its colour and depth buffers are screen-sized.
    if (frame_ && ++framesWithoutFrameTarget_ >= kFrameTargetIdleFrames) frame_.reset();
    return windowTarget_.get();
  }
  framesWithoutFrameTarget_ = 0;
  if (!frame_) {
    const glm::ivec2 size = DrawableSize();
    frame_ = std::make_unique<RenderTexture>(size.x, size.y);
  }
  return frame_.get();
}

void Graphics::ApplyRedrawArea() const {
  if (!IsOpen()) return;
  if (redrawArea_) {
    gl::Enable(GL_SCISSOR_TEST);
    // The stored z and w are the width and height, not a far corner.
    gl::Scissor(redrawArea_->x, redrawArea_->y, redrawArea_->z, redrawArea_->w);
  } else {
    gl::Disable(GL_SCISSOR_TEST);
  }
}

void Graphics::Present() {
  if (!IsOpen()) return;
  if (drewToFrame_ && frame_) {
    glm::ivec2 size = DrawableSize();
    frame_->BindForRead();
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl::BlitFramebuffer(0, 0, frame_->Width(), frame_->Height(), 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  SwapBuffers();
}

const char* Graphics::ShaderHeader() const {
  // GLSL wants the version line first, and ES fragment shaders have no default float precision.
  return es_ ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
}

}  // namespace engine
