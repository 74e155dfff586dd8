// The browser's frame loop: the page calls the app once per display frame
// (requestAnimationFrame); each frame advances by the real time since the
// last, at most kIdleWakeSeconds (a tab that was hidden gets no frames and
// must not jump ahead when it comes back). main returns to the page at once;
// the app and everything on main's stack stay alive for the page's frames.
#include "engine/app/App.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>

namespace engine {

int App::Run() {
  if (!booted_ && !Boot()) return 1;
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
