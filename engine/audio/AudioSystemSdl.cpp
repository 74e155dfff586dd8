// The desktop's audio output: SDL's device.
#include "engine/audio/AudioSystem.h"

namespace engine {

std::unique_ptr<AudioDevice> AudioSystem::OpenOutput(Mixer& mixer, const SdlAudioConfig& config, std::string* error) {
  return SdlAudioDevice::Open(mixer, config, error);
}

}  // namespace engine
