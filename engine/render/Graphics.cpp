#include "engine/render/Graphics.h"

#include <SDL.h>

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
constexpr const char* kVideoFailed = "the video system could not start: ";
constexpr const char* kNoContext = "no OpenGL 3.3 core or OpenGL ES 3.0 context: ";
constexpr const char* kMissingFunction = "the OpenGL context lacks ";
constexpr const char* kRendererLine = "renderer: ";
}  // namespace

int Graphics::WatchWindow(void* /*graphics*/, SDL_Event* event) {
  if (event->type != SDL_WINDOWEVENT) return 0;
  // Whether anybody looks at the window is the input's to tell (the app's
  // pause); here only that its picture must be drawn again.
  switch (event->window.event) {
    // A window shown again, uncovered, resized or back in front shows
    // whatever the system kept of it: the next frame is drawn whether or not anything moved.
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      PictureChanges::Mark();
      break;
    default:
      break;
  }
  return 0;
}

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
  if (auto* owner = ServiceSlot<Graphics>::Attached()) return owner->Instance();
  static Graphics graphics;
  return graphics;
}

namespace {

// Generations count across every Graphics of the process, so that a GPU
// object made for one set of services never takes another's context for its own.
unsigned NextGeneration() {
  static unsigned generations = 0;
  return ++generations;
}

}  // namespace

Graphics::Graphics() = default;

Graphics::~Graphics() {
  // A set of services torn down with its renderer open lets go of the window.
  if (IsOpen()) Close();
}

bool Graphics::CreateContext(bool es) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  context_ = SDL_GL_CreateContext(window_);
  es_ = es;
  return context_ != nullptr;
}

glm::ivec2 FitPortraitWindow(glm::ivec2 display) {
  constexpr int kDesignWidth = 720, kDesignHeight = 1560;
  if (display.x <= 0 || display.y <= 0) return {kDesignWidth / 2, kDesignHeight / 2};
  int height = std::min(kDesignHeight, display.y * 9 / 10);
  height = std::min(height, display.x * kDesignHeight / kDesignWidth);
  height = std::max(height, 2);
  return {std::max(1, height * kDesignWidth / kDesignHeight), height};
}

bool Graphics::Open(const GraphicsOptions& options) {
  if (IsOpen()) Close();
  driverAllocations_.emplace();
  SDL_SetHint(SDL_HINT_VIDEODRIVER, options.offscreen ? "offscreen" : "");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string(kVideoFailed) + SDL_GetError());
    driverAllocations_.reset();
    return false;
  }
  Uint32 flags = SDL_WINDOW_OPENGL | (options.resizable ? static_cast<Uint32>(SDL_WINDOW_RESIZABLE) : 0u);
  if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
  glm::ivec2 size{options.width, options.height};
  if (size.x <= 0 || size.y <= 0) {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    size = FitPortraitWindow({usable.w, usable.h});
  }
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
  if (window_ == nullptr) {
    Log::Error(std::string(kVideoFailed) + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    driverAllocations_.reset();
    return false;
  }
  bool preferEs = Settings::Get().Bool("renderer.gles", false);
  if (!CreateContext(preferEs) && !CreateContext(!preferEs)) {
    Log::Error(std::string(kNoContext) + SDL_GetError());
    Close();
    return false;
  }
  if (const char* missing = gl::LoadFunctions()) {
    Log::Error(std::string(kMissingFunction) + missing);
    Close();
    return false;
  }
  // Vsync where the platform offers it; a refusal is harmless.
  SDL_GL_SetSwapInterval(options.offscreen ? 0 : 1);
  offscreen_ = options.offscreen;
  SDL_AddEventWatch(WatchWindow, this);
  generation_ = NextGeneration();
  Resize();
  Log::Info(kRendererLine + RendererName());
  return true;
}

void Graphics::Close() {
  frame_.reset();
  windowTarget_.reset();
  SDL_DelEventWatch(WatchWindow, this);
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  generation_ = NextGeneration();
  driverAllocations_.reset();
}

std::string Graphics::RendererName() const {
  if (!IsOpen()) return "none";
  auto text = [](GLenum name) {
    const GLubyte* s = gl::GetString(name);
    return s != nullptr ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  std::string version = text(GL_VERSION);
  if (version.rfind("OpenGL", 0) != 0) version = "OpenGL " + version;
  return version + " / " + text(GL_RENDERER);
}

glm::ivec2 Graphics::DrawableSize() const {
  if (!IsOpen()) return {Screen::Width(), Screen::Height()};
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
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
    gl::Scissor(redrawArea_->x, redrawArea_->y, redrawArea_->z, redrawArea_->w);
  } else {
    gl::Disable(GL_SCISSOR_TEST);
  }
}

void Graphics::WaitForEvent(double seconds) {
  if (!IsOpen()) return;
  SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(seconds * 1000.0)));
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
  SDL_GL_SwapWindow(window_);
}

const char* Graphics::ShaderHeader() const {
  return es_ ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
}

}  // namespace engine
