// The desktop's audio output: SDL's device.
#include "engine/audio/AudioSystem.h"

#include "engine/core/Log.h"

namespace engine {

bool AudioSystem::StartDevice(const SdlAudioConfig& config) {
  Shutdown();
  std::string error;
  if (auto device = SdlAudioDevice::Open(*mixer_, config, &error)) {
    device_ = std::move(device);
    return true;
  }
  Log::Error(kNoDevice + error);
  StartVirtual();
  return false;
}

}  // namespace engine
