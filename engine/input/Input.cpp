#include "engine/input/Input.h"

#include <algorithm>

#include <SDL.h>

#include "engine/render/Graphics.h"
#include "engine/core/ServiceSlot.h"

namespace engine {
namespace {
constexpr int kMouseFinger = 0;
// Real fingers get ids clear of the mouse's.
constexpr int kFingerBase = 1;
}  // namespace

Input& Input::Get() {
  if (auto* owner = ServiceSlot<Input>::Attached()) return owner->Instance();
  static Input input;
  return input;
}

void Input::Reset() { *this = Input(); }

void Input::BeginFrame() {
  down_ = up_ = false;
  keysDown_.clear();
  keysUp_.clear();
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.0f);
  }
  while (!queued_.empty()) {
    InputEvent event = queued_.front();
    queued_.pop_front();
    Apply(event);
  }
}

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
      Apply({kind, p, kFingerBase + static_cast<int>(event.tfinger.fingerId & 0xFFFF)});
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

void Input::PrimaryDown(glm::vec2 position) {
  held_ = down_ = true;
  position_ = downPosition_ = position;
}

void Input::PrimaryMove(glm::vec2 position) { position_ = position; }

void Input::PrimaryUp(glm::vec2 position) {
  held_ = false;
  up_ = true;
  position_ = position;
}

void Input::Apply(const InputEvent& event) {
  auto find = [&](int id) { return std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == id; }); };
  auto begin = [&](int id, glm::vec2 p) {
    auto it = find(id);
    if (it == touches_.end()) {
      touches_.push_back({id, p, glm::vec2(0.0f), TouchPhase::Began});
    } else {
      *it = {id, p, glm::vec2(0.0f), TouchPhase::Began};
    }
  };
  auto move = [&](int id, glm::vec2 p) {
    auto it = find(id);
    if (it == touches_.end()) return;
    it->deltaPosition += p - it->position;
    it->position = p;
    if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
  };
  auto end = [&](int id, glm::vec2 p) {
    auto it = find(id);
    if (it == touches_.end()) return;
    it->deltaPosition += p - it->position;
    it->position = p;
    it->phase = TouchPhase::Ended;
  };
  switch (event.kind) {
    case InputEvent::Kind::PointerDown:
      if (primaryFinger_ > kMouseFinger) break;  // a finger already drives the pointer
      primaryFinger_ = kMouseFinger;
      begin(kMouseFinger, event.position);
      PrimaryDown(event.position);
      break;
    case InputEvent::Kind::PointerMove:
      if (primaryFinger_ > kMouseFinger) break;
      move(kMouseFinger, event.position);
      PrimaryMove(event.position);
      break;
    case InputEvent::Kind::PointerUp:
      if (primaryFinger_ != kMouseFinger) break;
      end(kMouseFinger, event.position);
      PrimaryUp(event.position);
      primaryFinger_ = -1;
      break;
    case InputEvent::Kind::TouchDown:
      begin(event.id, event.position);
      if (primaryFinger_ < 0) {
        primaryFinger_ = event.id;
        PrimaryDown(event.position);
      }
      break;
    case InputEvent::Kind::TouchMove:
      move(event.id, event.position);
      if (primaryFinger_ == event.id) PrimaryMove(event.position);
      break;
    case InputEvent::Kind::TouchUp:
      end(event.id, event.position);
      if (primaryFinger_ == event.id) {
        PrimaryUp(event.position);
        primaryFinger_ = -1;
      }
      break;
    case InputEvent::Kind::KeyDown:
      if (!keysHeld_.contains(event.id)) keysDown_.insert(event.id);
      keysHeld_.insert(event.id);
      break;
    case InputEvent::Kind::KeyUp:
      if (keysHeld_.erase(event.id) > 0) keysUp_.insert(event.id);
      break;
  }
}

}  // namespace engine
