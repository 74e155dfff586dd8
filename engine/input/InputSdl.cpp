// The desktop's input: SDL's event queue read once a frame.
#include "engine/input/Input.h"

#include <SDL.h>

#include "engine/render/Graphics.h"

namespace engine {
bool Input::PollPlatformEvents() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return true;
  bool keepRunning = true;
  int w = 0, h = 0;
  if (SDL_Window* window = Graphics::Get().Window()) SDL_GetWindowSize(window, &w, &h);
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) keepRunning = false;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      Graphics::Get().Resize();
      if (SDL_Window* window = Graphics::Get().Window()) SDL_GetWindowSize(window, &w, &h);
    }
    HandleSdlEvent(event, w, h);
  }
  return keepRunning;
}

void Input::HandleSdlEvent(const SDL_Event& event, int windowWidth, int windowHeight) {
  // Window coordinates → drawable pixels from the bottom (they differ on high-DPI screens).
  glm::ivec2 drawable = Graphics::Get().DrawableSize();
  float sx = windowWidth > 0 ? static_cast<float>(drawable.x) / windowWidth : 1.0f;
  float sy = windowHeight > 0 ? static_cast<float>(drawable.y) / windowHeight : 1.0f;
  auto fromWindow = [&](float x, float y) { return glm::vec2(x * sx, static_cast<float>(drawable.y) - y * sy); };
  // Going to the background (a phone's home button, a minimised window, the
  // focus taken by another window) and back.
  // The app is away while either holds: hidden (minimised, in the
  // background) or without the focus. Restoring a window that is still
  // unfocused does not bring it back.
  const bool wasAway = minimised_ || unfocused_;
  const int windowEvent = event.type == SDL_WINDOWEVENT ? static_cast<int>(event.window.event) : static_cast<int>(SDL_WINDOWEVENT_NONE);
  if (event.type == SDL_APP_WILLENTERBACKGROUND || windowEvent == SDL_WINDOWEVENT_MINIMIZED ||
      windowEvent == SDL_WINDOWEVENT_HIDDEN) {
    minimised_ = true;
  }
  if (event.type == SDL_APP_DIDENTERFOREGROUND || windowEvent == SDL_WINDOWEVENT_RESTORED ||
      windowEvent == SDL_WINDOWEVENT_SHOWN || windowEvent == SDL_WINDOWEVENT_MAXIMIZED) {
    minimised_ = false;
  }
  if (windowEvent == SDL_WINDOWEVENT_FOCUS_LOST) unfocused_ = true;
  if (windowEvent == SDL_WINDOWEVENT_FOCUS_GAINED) unfocused_ = false;
  if ((minimised_ || unfocused_) != wasAway) pauseChange_ = minimised_ || unfocused_;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      Apply({event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp,
             fromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y))});
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      Apply({InputEvent::Kind::PointerMove, fromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y))});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      glm::vec2 p(event.tfinger.x * static_cast<float>(drawable.x), (1.0f - event.tfinger.y) * static_cast<float>(drawable.y));
      auto kind = event.type == SDL_FINGERDOWN   ? InputEvent::Kind::TouchDown
                  : event.type == SDL_FINGERUP ? InputEvent::Kind::TouchUp
                                               : InputEvent::Kind::TouchMove;
      Apply({kind, p, kFingerIdBase + static_cast<int>(event.tfinger.fingerId & 0xFFFF)});
      break;
    }
    case SDL_KEYDOWN:
      if (event.key.repeat == 0) Apply({InputEvent::Kind::KeyDown, {}, event.key.keysym.sym});
      break;
    case SDL_KEYUP:
      Apply({InputEvent::Kind::KeyUp, {}, event.key.keysym.sym});
      break;
    default:
      break;
  }
}

}  // namespace engine
