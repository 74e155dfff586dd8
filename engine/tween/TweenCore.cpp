#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {
// Seconds by which a time may fall short of a tween's end and still end it:
// a sequence's timeline and its children's places are sums of floats, and an
// end missed by rounding would never be reached again.
constexpr double kEndTolerance = 1e-6;
}

double TweenCore::FullLength() const {
  return delay + static_cast<double>(duration) * std::max(loops, 1);
}

void TweenCore::Advance(double seconds) {
  if (!Alive() || paused || timeScale <= 0.0f) return;
  const double scaled = seconds * timeScale;
  // A begun tween that gets no time has nothing new to show; one that has not
  // begun still starts (and, with no duration, completes) at this step.
  if (scaled <= 0.0 && begun) return;
  elapsed_ += std::max(scaled, 0.0);
  Goto(elapsed_);
}

void TweenCore::Goto(double t) {
  if (!Alive()) return;
  if (TargetGone()) {
    killed = true;
    return;
  }
  elapsed_ = t;
  callbacksFailed_ = false;
  if (t < delay) {
    if (begun) Apply(0.0, 0);
    return;
  }
  if (!begun) {
    begun = true;
    Begin();
  }
  const double active = t - delay;
  bool ends = false;
  long long loop = 0;
  double position = 0.0;
  if (duration <= 0.0f) {
    ends = true;
    position = duration;
  } else if (loops >= 0 && t >= FullLength() - kEndTolerance) {
    ends = true;
    loop = std::max(loops, 1) - 1;
    position = duration;
  } else {
    loop = static_cast<long long>(std::floor(active / duration));
    position = active - static_cast<double>(loop) * duration;
  }
  if (loopType == LoopType::Yoyo && loop % 2 == 1) position = duration - position;
  Apply(position, loop);
  if (killed) return;
  Dispatch(onUpdate);
  if (killed) return;
  if (ends) {
    finished = true;
    Dispatch(onComplete);
  }
}

void TweenCore::Kill(bool complete) {
  if (!Alive()) return;
  if (complete) {
    // A forever loop ends where its current loop would.
    if (loops < 0) {
      const double active = std::max(0.0, elapsed_ - delay);
      const double done = duration > 0.0f ? std::floor(active / duration) : 0.0;
      loops = static_cast<int>(std::min(done, 1e9)) + 1;
    }
    Goto(std::max(FullLength(), static_cast<double>(delay)));
  }
  killed = true;
}

float TweenCore::Share(double position) const {
  if (duration <= 0.0f) return 1.0f;
  return EaseValue(ease, static_cast<float>(position / duration));
}

}  // namespace engine::detail
