// The browser's input: the page's touch, mouse and key events, queued as
// they arrive and applied at the start of the next frame (the page's
// visibility is the app loop's, AppLoopWeb.cpp). Touch and mouse positions
// are CSS pixels on the canvas, turned into drawable pixels from the
// bottom-left. Touch events are taken (not passed on), so the browser neither
// scrolls nor sends the mouse events it would make of them.
// The browser's back button is the back key.
#include "engine/input/Input.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cctype>
#include <cstring>

#include "engine/render/Graphics.h"

namespace engine {
namespace {
constexpr const char* kCanvas = "#canvas";

glm::vec2 FromCanvas(double x, double y) {
  double cssW = 0.0, cssH = 0.0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  const glm::ivec2 drawable = Graphics::Get().DrawableSize();
  const double sx = cssW > 0.0 ? drawable.x / cssW : 1.0;
  const double sy = cssH > 0.0 ? drawable.y / cssH : 1.0;
  return {static_cast<float>(x * sx), static_cast<float>(drawable.y - y * sy)};
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* input) {
  const InputEvent::Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART ? InputEvent::Kind::TouchDown
                                : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? InputEvent::Kind::TouchMove
                                                                     : InputEvent::Kind::TouchUp;
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& touch = event->touches[i];
    if (!touch.isChanged) continue;
    static_cast<Input*>(input)->Queue({kind, FromCanvas(static_cast<double>(touch.targetX), static_cast<double>(touch.targetY)),
                                       kFingerIdBase + static_cast<int>(touch.identifier & 0xFFFF)});
  }
  return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* input) {
  if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && event->button != 0) return EM_FALSE;
  const InputEvent::Kind kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? InputEvent::Kind::PointerDown
                                : type == EMSCRIPTEN_EVENT_MOUSEUP ? InputEvent::Kind::PointerUp
                                                                   : InputEvent::Kind::PointerMove;
  static_cast<Input*>(input)->Queue({kind, FromCanvas(static_cast<double>(event->targetX), static_cast<double>(event->targetY))});
  return EM_TRUE;
}

// The desktop's key codes: a printable key is its lower-case character.
KeyCode FromKey(const EmscriptenKeyboardEvent& event) {
  if (std::strcmp(event.key, "Escape") == 0) return kKeyEscape;
  if (std::strcmp(event.key, "Enter") == 0) return kKeyReturn;
  if (std::strcmp(event.key, "Backspace") == 0) return kKeyBackspace;
  if (std::strcmp(event.key, "BrowserBack") == 0 || std::strcmp(event.key, "GoBack") == 0) return kKeyBack;
  if (std::strlen(event.key) == 1) return std::tolower(static_cast<unsigned char>(event.key[0]));
  return 0;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* input) {
  const KeyCode key = FromKey(*event);
  if (key == 0 || (type == EMSCRIPTEN_EVENT_KEYDOWN && event->repeat)) return EM_FALSE;
  static_cast<Input*>(input)->Queue({type == EMSCRIPTEN_EVENT_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, {}, key});
  return EM_TRUE;
}

// The browser's or the phone's back button: the page keeps one history
// entry of its own ahead, so that going back stays on the page and comes
// here as the back key, and puts it back each time.
EM_JS(void, ListenForBackButton, (), {
  if (Module.listensForBackButton) return;
  Module.listensForBackButton = true;
  history.pushState({pulsetrack: true}, "");
  window.addEventListener("popstate", function () {
    history.pushState({pulsetrack: true}, "");
    _PulsetrackBackButton();
  });
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void PulsetrackBackButton() {
  Input::Get().Queue({InputEvent::Kind::KeyDown, {}, kKeyBack});
  Input::Get().Queue({InputEvent::Kind::KeyUp, {}, kKeyBack});
}

bool Input::PollPlatformEvents() {
  // The page's events arrive between frames; the listeners are set once, on
  // the first frame with a canvas to listen on.
  if (listening_ || !Graphics::Get().IsOpen()) return true;
  listening_ = true;
  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, OnMouse);
  // A release outside the canvas still ends the press.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  ListenForBackButton();
  return true;
}

}  // namespace engine
