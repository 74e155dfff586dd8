#pragma once
// What the platform offers the game beyond the window: the phone's vibrator,
// the opener of outside addresses, and which platform it is. The set of engine services is built
// with them (tests pass recording ones); the defaults are the platform's own.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/Vibrator.h"

namespace engine {

class Services;

struct PlatformServices {
  /// The vibrator service, or none (the desktop has none).
  std::shared_ptr<VibratorService> vibrator;
  /// Opens an address that passed IsOpenableUrl; empty: the system's opener.
  std::function<bool(const std::string& address)> urlOpener;
  /// What IsAndroid answers in place of the build's own answer, when set.
  std::optional<bool> android;

  /// The current set's platform services.
  static PlatformServices& Get();
};

}  // namespace engine
