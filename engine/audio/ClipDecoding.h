#pragma once
// Turning encoded bytes into clips: MP3 (gapless: the encoder's delay and
// padding are cut, so sample 0 of the clip is sample 0 of what was encoded)
// and WAV (16-bit or float PCM). On the desktop MP3 goes through libmpg123
// and these run on any thread; in the browser it goes through the page's own
// decoder, for worker threads only (the page's main thread cannot wait for
// it: an MP3 asked for there fails), and a streamed song is held decoded.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
#include <cstdint>

#include "engine/audio/AudioClip.h"

namespace engine {

/// Encoded audio that cannot be turned into a playable clip. `what()` is the
/// full failure text, naming the clip.
class AudioDecodeError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// The failure texts, each followed by the clip's name and, after ": ", the detail.
inline constexpr const char* kAudioDecodeFailed = "the audio could not be decoded: ";
inline constexpr const char* kAudioEmpty = "the file is empty";
inline constexpr const char* kAudioNotMp3 = "no MP3 audio found";
inline constexpr const char* kAudioTruncated = "the MP3 stream is truncated";
inline constexpr const char* kAudioNotWav = "not a PCM WAV file";
inline constexpr const char* kAudioUnreadable = "the file cannot be read";

/// Decodes a whole MP3 file held in memory into a 16-bit clip at the file's
/// own rate and channel count. Throws AudioDecodeError for empty, truncated
/// or non-MP3 input; never returns a clip without samples.
ClipPtr DecodeMp3(std::string_view bytes, const std::string& name);

/// DecodeMp3's samples alone (interleaved), with the channel count and rate.
std::vector<std::int16_t> DecodeMp3Samples(std::string_view bytes, const std::string& name, int* channels, int* rate);

/// Frames decoded ahead of a streamed song's start, kept with it (0.19 s at 44.1 kHz).
inline constexpr int kStreamHeadFrames = 8192;

/// Keeps a whole MP3 file as it is, to be decoded as it plays: the file is
/// decoded once here to check it (the same failures as DecodeMp3) and to find
/// its exact length, its seek index and its first frames, but its samples
/// are not kept. With `file` (the file the bytes were read from), the bytes
/// are not kept either: the stream reads the open file as it plays.
ClipPtr OpenMp3Stream(std::string bytes, const std::string& name, std::shared_ptr<const OpenedFile> file = nullptr);

/// Decodes a WAV file held in memory (16-bit or 32-bit float PCM).
/// Throws AudioDecodeError for anything else.
ClipPtr DecodeWav(std::string_view bytes, const std::string& name);

/// Decodes by content: a RIFF/WAVE header means WAV, anything else is tried as MP3.
ClipPtr DecodeAudio(std::string_view bytes, const std::string& name);

/// By content as DecodeAudio, but an MP3 is kept encoded (OpenMp3Stream).
ClipPtr OpenAudioStream(std::string bytes, const std::string& name, std::shared_ptr<const OpenedFile> file = nullptr);

/// Reads and decodes the file at `file` (".wav" as WAV, ".mp3" as MP3, any
/// other name by content); throws AudioDecodeError when it cannot be read or decoded.
ClipPtr DecodeAudioFile(const std::filesystem::path& file, const std::string& name);

}  // namespace engine
