#pragma once
// The song clock: which clip position of a source the listener hears now.
// A chain of small rules, each in its own type (docs/timing.md):
//   DeviceTimeline     monotonic time → device frame handed over (smoothed);
//   PlaybackClock      → device frame heard, later by the output latency and
//                        the user's offset (which may be negative);
//   AnchorHistory      → clip position the mixer put at that device frame;
//   MonotonicPosition  → never backwards within one play, never before its
//                        last jump (play, pause, seek, stop).
#include <cstdint>
#include <optional>

#include "engine/audio/AnchorHistory.h"
#include "engine/audio/DeviceTimeline.h"

namespace engine {

class PlaybackClock {
public:
  /// Starts over for a device of `rate` frames per second whose output
  /// reaches the listener `outputLatency` seconds after it is handed over
  /// (negative values count as 0).
  void Reset(int rate, double outputLatency);
  /// The user's correction in seconds: positive hears later, negative earlier.
  void SetOffset(double seconds) { offset_ = seconds; }
  double Offset() const { return offset_; }
  /// Seconds from handing a frame to the device to hearing it: output latency plus offset.
  double Delay() const { return latency_ + offset_; }
  /// The same in device frames.
  double DelayFrames() const { return Delay() * rate_; }

  /// A device callback ran at `callbackTime` (seconds, monotonic) when
  /// `framesBefore` frames had been handed over, and mixed `frames` more.
  void OnCallback(double callbackTime, std::int64_t framesBefore, int frames);

  /// The device frame heard at monotonic time `now` (fractional); empty
  /// before the first callback.
  std::optional<double> HeardFrame(double now) const;
  /// How many device frames past the newest block the heard frame may be
  /// extrapolated: one block, plus what a negative offset puts the listener ahead.
  double MaxAhead() const;

private:
  int rate_ = 44100;
  double latency_ = 0.0;
  double offset_ = 0.0;
  int lastBlockFrames_ = 0;
  DeviceTimeline timeline_;
};

/// One source's reading of the song clock, in unwrapped clip frames: it
/// never goes back within a generation (the span between two jumps) and
/// never before the position of the last jump.
class MonotonicPosition {
public:
  /// The value to report for `raw` in `generation`, whose jump was at `jumpPosition`.
  double Next(std::uint32_t generation, double jumpPosition, double raw);

private:
  std::uint32_t generation_ = ~0u;
  double value_ = 0.0;
};

}  // namespace engine
