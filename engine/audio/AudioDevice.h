#pragma once
// An output the mixer renders into: SDL's audio device, the browser's Web
// Audio output, or the virtual device of headless runs and tests. A device pulls buffers from the mixer on its own
// schedule and stamps each pull with its monotonic clock.
#include <optional>

namespace engine {

class AudioDevice {
public:
  virtual ~AudioDevice() = default;
  /// Frames per second.
  virtual int Rate() const = 0;
  virtual int Channels() const = 0;
  /// Frames per callback.
  virtual int BufferFrames() const = 0;
  /// Seconds from a frame being handed over in a callback to its being heard.
  virtual double OutputLatency() const = 0;
  /// The device's monotonic clock (seconds); callbacks are stamped with it.
  virtual double Now() const = 0;
  /// The device frame (fractional) the listener hears at Now(), when the
  /// device can tell from its own counters; empty when it cannot (SDL).
  virtual std::optional<double> HeardFrameNow() const { return std::nullopt; }
  /// Once per frame on the main thread, for devices that need it.
  virtual void Update() {}
};

}  // namespace engine
