/*
 * Loads short sounds by resource path on the calling thread and makes AudioSource known to the
 * component registry; a missing file gives nullptr without a log line here.
 */
#include "engine/audio/AudioResources.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipDecoding.h"
#include "engine/core/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"

namespace engine {

ClipPtr LoadAudioResource(const std::string& path) {
  auto file = Resources::Get().Locate(path, {".wav", ".mp3"});
  if (!file) return nullptr;
  try {
    // Only an AudioDecodeError is turned into nullptr; other exceptions reach the caller.
    return DecodeAudioFile(*file, path);
  } catch (const AudioDecodeError& e) {
    Log::Error(std::string(kAudioResourceBroken) + e.what());
    return nullptr;
  }
}

void RegisterAudioComponents() { ComponentRegistry::Get().Register<AudioSource>("AudioSource"); }

}  // namespace engine
