/*
 * Connects audio-clip requests to the audio system's decoder through two callbacks, one for bytes
 * in memory and one for a file, each wrapping the finished clip in a std::any.
 */
#include "engine/audio/NetClipDecoding.h"

#include <any>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/net/AudioClipDecoder.h"

namespace engine {

void InstallNetClipDecoder() {
  SetAudioClipDecoder(
      [](std::vector<std::uint8_t> bytes, std::string name, std::function<void(std::any)> done,
         std::function<void(std::string)> fail) {
        // The decoder is looked up on each request, not captured at install time. The std::any
        // holds exactly a ClipPtr, so the receiver must cast to that type.
        AudioSystem::Get().Decoder().DecodeBytes(
            std::move(bytes), std::move(name),
            [done = std::move(done)](ClipPtr clip) { done(std::any(std::move(clip))); },
            [fail = std::move(fail)](const std::string& text) { fail(text); }, AudioDecoder::Holding::Streamed);
      },
      // By content, as for a body: a cached song's name says nothing of its format.
      [](std::filesystem::path file, std::string name, std::function<void(std::any)> done,
         std::function<void(std::string)> fail) {
        AudioSystem::Get().Decoder().DecodeFile(
            std::move(file), std::move(name),
            [done = std::move(done)](ClipPtr clip) { done(std::any(std::move(clip))); },
            [fail = std::move(fail)](const std::string& text) { fail(text); }, AudioDecoder::FileFormat::ByContent,
            AudioDecoder::Holding::Streamed);
      });
}

}  // namespace engine
