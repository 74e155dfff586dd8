#pragma once
// The hook through which audio-clip requests turn their body into a clip. The
// audio layer installs a decoder; until one is installed, an audio-clip
// request delivers the raw body (std::vector<std::uint8_t>) as its content.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// Decodes a finished audio body named `name` (the request's address).
/// Exactly one of `done` (with the clip) or `fail` (with the failure text)
/// must be called, at once or later, and always on the main thread. Answers
/// for a request that was aborted in the meantime are dropped.
using AudioClipDecoder =
    std::function<void(std::vector<std::uint8_t> bytes, std::string name, std::function<void(std::any clip)> done,
                       std::function<void(std::string error)> fail)>;

/// Installs the decoder used by every later audio-clip request; an empty one
/// restores the pass-through of raw bytes.
void SetAudioClipDecoder(AudioClipDecoder decoder);

/// The decoder in use (empty when none is installed).
const AudioClipDecoder& GetAudioClipDecoder();

}  // namespace engine
