// The browser's audio output: Web Audio on the page's main thread. The
// device's settings are the desktop's; only the buffer size is used (a
// script processor takes powers of two from 256 to 16384).
#include "engine/audio/AudioSystem.h"

#include "engine/audio/WebAudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

bool AudioSystem::StartDevice(const SdlAudioConfig& config) {
  Shutdown();
  std::string error;
  int frames = 256;
  while (frames < config.bufferFrames && frames < 16384) frames *= 2;
  if (auto device = WebAudioDevice::Open(*mixer_, frames, &error)) {
    device_ = std::move(device);
    return true;
  }
  Log::Error(kNoDevice + error);
  StartVirtual();
  return false;
}

}  // namespace engine
