#pragma once
// Application-wide behaviour the game sets once at start-up and the platform
// layer honours: keep running in the background, keep the screen awake,
// track one touch only, logging on.
#include "engine/core/ServiceSlot.h"

namespace engine {

struct ApplicationFlags {
  bool runInBackground = false;
  bool neverSleep = false;
  bool multiTouchEnabled = true;
  bool logEnabled = true;

  static ApplicationFlags& Get() {
    if (auto* owner = ServiceSlot<ApplicationFlags>::Attached()) return owner->Instance();
    static ApplicationFlags flags;
    return flags;
  }
};

}  // namespace engine
