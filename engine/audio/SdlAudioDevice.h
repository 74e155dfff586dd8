#pragma once
// The real output: SDL's audio device at the device's own rate, float
// samples, a small buffer. The mixer runs on SDL's audio thread.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace engine {

class Mixer;

struct SdlAudioConfig {
  /// Asked for; the device may choose another rate, which is then used.
  int preferredRate = 48000;
  int channels = 2;
  /// Frames per callback (512 … 1024 keeps the clock fine and the device fed).
  int bufferFrames = 512;
};

class SdlAudioDevice : public AudioDevice {
public:
  /// Opens the default output and starts it, attached to `mixer` (which must
  /// outlive the device). Nothing (and `error` set) when no device opens.
  static std::unique_ptr<SdlAudioDevice> Open(Mixer& mixer, const SdlAudioConfig& config, std::string* error);
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  int Rate() const override { return rate_; }
  int Channels() const override { return channels_; }
  int BufferFrames() const override { return bufferFrames_; }
  /// SDL does not report the hardware's latency; one buffer queued ahead of
  /// the one playing is what it adds itself. The user offset covers the rest.
  double OutputLatency() const override { return static_cast<double>(bufferFrames_) / rate_; }
  double Now() const override;

private:
  explicit SdlAudioDevice(Mixer& mixer) : mixer_(mixer) {}
  static void Callback(void* self, std::uint8_t* stream, int bytes);

  Mixer& mixer_;
  std::uint32_t device_ = 0;  // SDL_AudioDeviceID
  // What the device chose.
  int rate_ = 48000;
  int channels_ = 2;
  int bufferFrames_ = 512;
};

}  // namespace engine
