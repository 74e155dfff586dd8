// The desktop's window and context: an SDL window with OpenGL 3.3 core or
// OpenGL ES 3.0, SDL's offscreen driver for tests and captures.
#include "engine/render/Graphics.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/PictureChanges.h"

namespace engine {
namespace {
constexpr const char* kVideoFailed = "the video system could not start: ";
constexpr const char* kNoContext = "no OpenGL 3.3 core or OpenGL ES 3.0 context: ";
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
  // Vsync where the platform offers it; a refusal is harmless.
  SDL_GL_SetSwapInterval(options.offscreen ? 0 : 1);
  SDL_AddEventWatch(WatchWindow, this);
  return FinishOpen(options.offscreen);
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

glm::ivec2 Graphics::DrawableSize() const {
  if (!IsOpen()) return {Screen::Width(), Screen::Height()};
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

void Graphics::WaitForEvent(double seconds) {
  if (!IsOpen()) return;
  SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(seconds * 1000.0)));
}

void Graphics::SwapBuffers() { SDL_GL_SwapWindow(window_); }

}  // namespace engine
