#pragma once
// DeviceTimeline maps the monotonic clock to the device's frame counter. Each
// device callback is one sample: the time it ran at and how many frames had
// been handed over before it. A callback runs early or late by the device's
// scheduling jitter; the timeline low-pass filters the offset between the two
// so that one late callback does not move the clock (docs/timing.md).
#include <cstdint>

namespace engine {

class DeviceTimeline {
public:
  /// Weight of a new callback in the filtered offset (per callback).
  static constexpr double kSmoothing = 0.05;
  /// A callback further off than this (seconds) means the device stalled or
  /// restarted: the timeline jumps to it instead of drifting there.
  static constexpr double kSnapSeconds = 0.02;

  /// Starts over for a device of `rate` frames per second.
  void Reset(int rate);
  /// A callback ran at `callbackTime` (seconds, monotonic) when `framesBefore`
  /// frames had already been handed to the device.
  void OnCallback(double callbackTime, std::int64_t framesBefore);
  bool Valid() const { return valid_; }
  /// The device frame that reaches the listener at monotonic time `now`
  /// (seconds) given the total output latency `latency` (seconds); fractional.
  double HeardFrame(double now, double latency) const;

private:
  int rate_ = 44100;
  bool valid_ = false;
  double offset_ = 0.0;
};

}  // namespace engine
