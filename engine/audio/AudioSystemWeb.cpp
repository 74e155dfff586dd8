// The browser build has no audio output yet (Web Audio is to stand behind
// this): starting the device fails with a text that says so, and the mixer
// stays on the virtual device, which plays nothing aloud.
#include "engine/audio/AudioSystem.h"

#include "engine/core/Log.h"

namespace engine {

bool AudioSystem::StartDevice(const SdlAudioConfig&) {
  Log::Error(std::string(kNoDevice) + "audio output is not available in the browser build");
  StartVirtual();
  return false;
}

}  // namespace engine
