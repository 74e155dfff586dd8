#include "engine/audio/NetClipDecoding.h"

#include <any>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/net/AudioClipDecoder.h"

namespace engine {

void InstallNetClipDecoder() {
  SetAudioClipDecoder([](std::vector<std::uint8_t> bytes, std::string name, std::function<void(std::any)> done,
                         std::function<void(std::string)> fail) {
    AudioSystem::Get().Decoder().DecodeBytes(
        std::string(bytes.begin(), bytes.end()), std::move(name),
        [done = std::move(done)](ClipPtr clip) { done(std::any(std::move(clip))); },
        [fail = std::move(fail)](const std::string& text) { fail(text); });
  });
}

}  // namespace engine
