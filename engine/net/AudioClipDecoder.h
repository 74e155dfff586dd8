#pragma once
// The hooks through which audio-clip requests turn their body into a clip.
// The audio layer installs a decoder; until one is installed, an audio-clip
// request delivers the raw body (std::vector<std::uint8_t>) as its content.
#include <any>
#include <cstdint>
#include <filesystem>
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

/// Reads and decodes the local file `file` for the audio-clip request named
/// `name`, off the main thread, telling the format by content as the bytes
/// decoder does. The same answer rules as AudioClipDecoder apply.
using AudioClipFileDecoder =
    std::function<void(std::filesystem::path file, std::string name, std::function<void(std::any clip)> done,
                       std::function<void(std::string error)> fail)>;

/// Installs the decoders used by every later audio-clip request; an empty
/// `decoder` restores the pass-through of raw bytes. With a `fileDecoder`,
/// requests for a readable local file hand it the file's path and the main
/// thread never reads the file; without one, local files are read into
/// memory and go through `decoder`.
void SetAudioClipDecoder(AudioClipDecoder decoder, AudioClipFileDecoder fileDecoder = {});

/// The decoder in use (empty when none is installed).
const AudioClipDecoder& GetAudioClipDecoder();

/// The file decoder in use (empty when none is installed, or no decoder is).
const AudioClipFileDecoder& GetAudioClipFileDecoder();

}  // namespace engine
