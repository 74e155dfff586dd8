/*
 * Accumulates real and scaled time from one frame length, on an attached service's clock or a
 * static fallback.
 */
#include "engine/core/Clock.h"
#include "engine/core/ServiceSlot.h"

namespace engine {

Clock& Clock::Main() {
  if (auto* owner = ServiceSlot<Clock>::Attached()) return owner->Instance();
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

// Also returns the time scale to 1.
void Clock::Reset() { *this = Clock(); }

}  // namespace engine
