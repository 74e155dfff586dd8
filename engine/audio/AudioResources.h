#pragma once
// Audio clips among the resources: "Audio/btn" is the file "Audio/btn.wav"
// (or ".mp3") under the resource root.
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

/// Logged, followed by the failure text, when a resource exists but does not decode.
inline constexpr const char* kAudioResourceBroken = "the audio resource could not be loaded: ";

/// Loads and decodes the clip at resource path `path` on the calling thread
/// (for short sounds). nullptr when there is no such resource; a file that
/// does not decode is logged and gives nullptr too.
ClipPtr LoadAudioResource(const std::string& path);

/// Registers AudioSource with the component registry (prefab type "AudioSource").
void RegisterAudioComponents();

}  // namespace engine
