/*
 * Ties the mixer, the output device and the decoder together. One device at a time renders from
 * the mixer, and switching closes the old one first; the mixer stays, so sources keep their
 * channels.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/NetClipDecoding.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/ServiceSlot.h"

namespace engine {

AudioSystem& AudioSystem::Get() {
  // An attached owner's instance takes precedence over the local static.
  if (auto* owner = ServiceSlot<AudioSystem>::Attached()) return owner->Instance();
  static AudioSystem system;
  return system;
}

AudioSystem::AudioSystem() : mixer_(std::make_shared<Mixer>()) {
  ReloadUserOffset();
  StartVirtual();
  InstallNetClipDecoder();
}

AudioSystem::~AudioSystem() { Shutdown(); }

bool AudioSystem::StartDevice(const SdlAudioConfig& config) {
  Shutdown();
  std::string error;
  if (auto device = OpenOutput(*mixer_, config, &error)) {
    device_ = std::move(device);
    return true;
  }
  Log::Error(kNoDevice + error);
  StartVirtual();
  return false;
}

VirtualAudioDevice& AudioSystem::StartVirtual(const VirtualAudioConfig& config) {
  Shutdown();
  auto device = std::make_unique<VirtualAudioDevice>(*mixer_, config);
  // Non-owning, taken before the move empties `device`; Shutdown clears it along with the device.
  virtual_ = device.get();
  device_ = std::move(device);
  return *virtual_;
}

void AudioSystem::Update(double realSeconds) {
  decoder_.Deliver();
  if (virtual_ != nullptr) virtual_->Advance(realSeconds);
  if (device_) device_->Update();
  // A song whose bytes stopped decoding while it played has ended; say why here, off the device's thread.
  for (const std::string& error : mixer_->TakeErrors()) Log::Error(error);
}

void AudioSystem::Shutdown() {
  virtual_ = nullptr;
  device_.reset();
}

void AudioSystem::SetUserOffsetMs(double milliseconds) {
  // Clamping would let NaN through to the mixer; infinities also become 0, not a limit.
  if (!std::isfinite(milliseconds)) milliseconds = 0.0;
  // 1500 ms is clamped to 1000 and stored as 1.0 s.
  mixer_->SetUserOffset(std::clamp(milliseconds, kMinOffsetMs, kMaxOffsetMs) / 1000.0);
}

void AudioSystem::ReloadUserOffset() { SetUserOffsetMs(Settings::Get().Number(kOffsetSetting, 0.0)); }

}  // namespace engine
