#pragma once
// A device without hardware: it plays at a steady rate on a clock that only
// moves when Advance is called (the frame loop in headless runs, the test
// itself in tests). Like a real device it pulls fixed-size buffers, each pull
// early or late by a random jitter, or, with no buffer size, exactly what the
// elapsed time needs.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class Mixer;

struct VirtualAudioConfig {
  int rate = 44100;
  int channels = 2;
  /// Frames per callback; 0 renders exactly the elapsed frames at each Advance.
  int callbackFrames = 1024;
  /// Each callback runs up to this many seconds early or late (uniform).
  double jitterSeconds = 0.0;
  /// Seconds from hand-over to hearing; below 0: one callback's length.
  double outputLatencySeconds = -1.0;
  std::uint32_t seed = 1;
  /// Keep every rendered sample (Captured()).
  bool capture = false;
};

class VirtualAudioDevice : public AudioDevice {
public:
  /// Attaches itself to `mixer`, which must outlive the device.
  VirtualAudioDevice(Mixer& mixer, VirtualAudioConfig config);
  ~VirtualAudioDevice() override;

  int Rate() const override { return config_.rate; }
  int Channels() const override { return config_.channels; }
  int BufferFrames() const override { return config_.callbackFrames; }
  double OutputLatency() const override { return latency_; }
  double Now() const override { return now_; }

  /// Moves the device's clock on by `seconds`, running every callback that
  /// falls due on the way (each stamped with its own due time).
  void Advance(double seconds);
  /// The device frame the listener hears at device time `time` (seconds);
  /// negative before the first frame is heard.
  double HeardFrame(double time) const { return (time - latency_) * config_.rate; }
  std::optional<double> HeardFrameNow() const override { return HeardFrame(now_); }
  /// Every rendered sample, interleaved (when capturing).
  const std::vector<float>& Captured() const { return captured_; }
  std::int64_t FramesRendered() const { return rendered_; }
  /// Callbacks run so far.
  std::int64_t Callbacks() const { return callbacks_; }

private:
  void RenderBlock(int frames, double stamp);
  double NextDue();

  Mixer& mixer_;
  VirtualAudioConfig config_;
  double latency_ = 0.0;
  double now_ = 0.0;
  double nextDue_ = 0.0;
  double lastDue_ = 0.0;
  std::int64_t rendered_ = 0;
  std::int64_t callbacks_ = 0;
  std::mt19937 random_;
  std::vector<float> block_;
  std::vector<float> captured_;
};

}  // namespace engine
