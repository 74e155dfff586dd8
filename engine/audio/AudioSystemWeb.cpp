// The browser's audio output: Web Audio, fed by the mixer on a thread of its
// own. Of the device's settings only the block size is used: the mixer
// renders blocks of that many frames into the output's ring.
#include "engine/audio/AudioSystem.h"

#include "engine/audio/WebAudioDevice.h"

namespace engine {

std::unique_ptr<AudioDevice> AudioSystem::OpenOutput(Mixer& mixer, const SdlAudioConfig& config, std::string* error) {
  return WebAudioDevice::Open(mixer, config.bufferFrames, error);
}

}  // namespace engine
