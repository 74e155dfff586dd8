// The browser's audio output: Web Audio on the page's main thread. The
// device's settings are the desktop's; only the buffer size is used (a
// script processor takes powers of two from 256 to 16384).
#include "engine/audio/AudioSystem.h"

#include "engine/audio/WebAudioDevice.h"

namespace engine {

std::unique_ptr<AudioDevice> AudioSystem::OpenOutput(Mixer& mixer, const SdlAudioConfig& config, std::string* error) {
  int frames = 256;
  while (frames < config.bufferFrames && frames < 16384) frames *= 2;
  return WebAudioDevice::Open(mixer, frames, error);
}

}  // namespace engine
