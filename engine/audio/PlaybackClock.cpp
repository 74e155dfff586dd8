/*
 * Turns device callbacks into the frame heard at a given time, and holds a source's reported
 * position to its floor.
 */
#include "engine/audio/PlaybackClock.h"

#include <algorithm>

namespace engine {

void PlaybackClock::Reset(int rate, double outputLatency) {
  rate_ = rate > 0 ? rate : 44100;
  latency_ = std::max(0.0, outputLatency);
  lastBlockFrames_ = 0;
  timeline_.Reset(rate_);
}

void PlaybackClock::OnCallback(double callbackTime, std::int64_t framesBefore, int frames) {
  timeline_.OnCallback(callbackTime, framesBefore);
  lastBlockFrames_ = frames;
}

std::optional<double> PlaybackClock::HeardFrame(double now) const {
  if (!timeline_.Valid()) return std::nullopt;
  return timeline_.HeardFrame(now, Delay());
}

// A last block of 512 frames at rate 48000 with an offset of -0.01 s gives 512 + 480 = 992.
double PlaybackClock::MaxAhead() const {
  // With a negative offset the listener is "ahead" of the device by that much.
  return lastBlockFrames_ + std::max(0.0, -offset_) * rate_;
}

double MonotonicPosition::Next(std::uint32_t generation, double jumpPosition, double raw) {
  double value = std::max(raw, jumpPosition);
  // The old value is a floor only within its generation: after 100, a raw 90 stays 100, but a new
  // generation jumping to 20 may report 20.
  if (generation_ == generation) value = std::max(value, value_);
  generation_ = generation;
  value_ = value;
  return value;
}

}  // namespace engine
