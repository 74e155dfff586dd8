#pragma once
// The audio module as a whole: the mixer every source plays through, the
// device it renders into, the background decoder, and the per-frame step
// that connects them to the frame loop.
//
// Frame loop: call Update(unscaled seconds of the frame) once per frame. It
// hands decoded clips to their requesters and, on the virtual device, plays
// the frame's worth of audio.
#include <memory>
#include <string>

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/audio/VirtualAudioDevice.h"

namespace engine {

class Services;

class AudioSystem {
public:
  /// Limits of the user setting "audioOffsetMs" (milliseconds).
  static constexpr double kMinOffsetMs = -200.0;
  static constexpr double kMaxOffsetMs = 1000.0;
  static constexpr const char* kOffsetSetting = "audioOffsetMs";
  /// Logged (followed by SDL's reason) when the real device does not open.
  static constexpr const char* kNoDevice = "no audio device, playing silently: ";

  /// The module; made on first use with a virtual device and the user offset
  /// from the settings.
  static AudioSystem& Get();
  ~AudioSystem();

  /// Opens the real output. When it does not open, logs why and plays on a
  /// virtual device instead (the game runs the same, silently). Returns whether it opened.
  bool StartDevice(const SdlAudioConfig& config = {});
  /// Replaces the output with a virtual device (headless runs, tests).
  VirtualAudioDevice& StartVirtual(const VirtualAudioConfig& config = {});
  /// Once per frame, main thread: delivers decoded clips, advances a virtual
  /// device by `realSeconds` (unscaled: music does not follow the time scale)
  /// and logs the songs that stopped because they would not decode.
  void Update(double realSeconds);
  /// Closes the output (no more callbacks).
  void Shutdown();

  Mixer& GetMixer() { return *mixer_; }
  /// Sources keep the mixer alive for as long as they exist.
  std::shared_ptr<Mixer> SharedMixer() { return mixer_; }
  AudioDecoder& Decoder() { return decoder_; }
  /// The virtual device in use, or nullptr on a real device.
  VirtualAudioDevice* Virtual() { return virtual_; }
  AudioDevice* Device() { return device_.get(); }

  /// Sets the listener's offset (milliseconds, clamped to −200 … +1000).
  void SetUserOffsetMs(double milliseconds);
  /// Reads "audioOffsetMs" from the settings again.
  void ReloadUserOffset();

private:
  // Owned by the app's services, which build and tear it down in their order.
  friend class Services;
  AudioSystem();
  /// The platform's output device (AudioSystemSdl.cpp, AudioSystemWeb.cpp);
  /// nullptr with the reason in `error` when there is none.
  static std::unique_ptr<AudioDevice> OpenOutput(Mixer& mixer, const SdlAudioConfig& config, std::string* error);

  std::shared_ptr<Mixer> mixer_;
  std::unique_ptr<AudioDevice> device_;
  VirtualAudioDevice* virtual_ = nullptr;
  AudioDecoder decoder_;
};

}  // namespace engine
