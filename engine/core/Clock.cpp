/*
 * Steps frame time; a negative step counts as zero, and a reset also puts the time scale back to
 * 1.
 */
#include "engine/core/Clock.h"

namespace engine {

Clock& Clock::Main() {
  static Clock clock;
  return clock;
}

void Clock::Advance(double realSeconds) {
  if (realSeconds < 0.0) realSeconds = 0.0;
  unscaledDeltaTime_ = realSeconds;
  deltaTime_ = realSeconds * timeScale_;
  realTime_ += realSeconds;
  time_ += deltaTime_;
  ++frameCount_;
}

void Clock::Reset() { *this = Clock(); }

}  // namespace engine
