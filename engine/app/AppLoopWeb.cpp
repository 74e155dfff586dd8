// The browser's frame loop: the page calls the app once per display frame
// (requestAnimationFrame); each frame advances by the real time since the
// last, at most kIdleWakeSeconds (a tab that was hidden gets no frames and
// must not jump ahead when it comes back). main returns to the page at once;
// the app and everything on main's stack stay alive for the page's frames.
#include "engine/app/App.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/input/Input.h"

namespace engine {
namespace {

// The page going to the background pauses the app at once, and coming back
// resumes it: a hidden page gets no frames, so a pause left for the next
// frame would come only as the page is shown again, undone by the resume in
// the same frame, and the game would never hear of it (nor save as it goes).
EM_BOOL OnPageVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* event, void* self) {
  Input& input = Input::Get();
  input.SetHidden(event->hidden != 0);
  if (std::optional<bool> paused = input.TakePauseChange()) static_cast<App*>(self)->SetPaused(*paused);
  return EM_FALSE;
}

}  // namespace

int App::Run() {
  if (!booted_ && !Boot()) return 1;
  emscripten_set_visibilitychange_callback(this, EM_TRUE, OnPageVisibility);
  emscripten_set_main_loop_arg(StepInPage, this, 0, 1);
  return 0;
}

void App::StepInPage(void* self) {
  App& app = *static_cast<App*>(self);
  if (app.quit_ || app.TimeIsUp()) {
    emscripten_cancel_main_loop();
    std::printf("%s\n", app.SummaryLine().c_str());
    std::fflush(stdout);
    return;
  }
  app.Step();
}

void App::Step() {
  const SteadyTime now = std::chrono::steady_clock::now();
  const double elapsed = lastFrameStart_ == SteadyTime{} ? FrameSeconds() : SecondsBetween(lastFrameStart_, now);
  RunFrame(std::clamp(elapsed, 0.0, kIdleWakeSeconds));
}

}  // namespace engine
