// The browser's vibrator: navigator.vibrate, where the browser has it (phones'
// browsers mostly do; the call does nothing where they do not, or before the
// player first touched the page).
#include <emscripten/emscripten.h>

#include <algorithm>

#include "engine/platform/Vibrator.h"

namespace engine {
namespace {

// 0 stops a running buzz.
EM_JS(void, VibrateInPage, (double milliseconds), {
  if (typeof navigator !== "undefined" && typeof navigator.vibrate === "function") navigator.vibrate(milliseconds);
});

class BrowserVibrator : public VibratorService {
public:
  void Vibrate(std::int64_t milliseconds) override {
    VibrateInPage(static_cast<double>(std::max<std::int64_t>(milliseconds, 0)));
  }
  void Cancel() override { VibrateInPage(0.0); }
};

}  // namespace

std::shared_ptr<VibratorService> PlatformVibrator() { return std::make_shared<BrowserVibrator>(); }

}  // namespace engine
