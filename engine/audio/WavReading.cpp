/*
 * Turns a WAV file held in memory into an AudioClip. One pass over the chunks finds the format and
 * the sample data, the format fields are then checked against the two supported sample layouts,
 * and whole frames are copied out. Every rejection goes through Fail, which throws with the clip's
 * name in the message.
 */
#include "engine/audio/WavReading.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/audio/ClipDecoding.h"

namespace engine {
namespace {

[[noreturn]] void Fail(const std::string& name, const char* detail) {
  throw AudioDecodeError(std::string(kAudioDecodeFailed) + name + ": " + detail);
}

// Going through uint8_t keeps a negative char from spreading sign bits. The caller must make sure
// that four bytes exist at the offset.
std::uint32_t Little32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

std::uint16_t Little16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) | (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Copying instead of casting the pointer matters because the samples may start at an unaligned
// address.
template <class T>
std::vector<T> ReadSamples(std::string_view data, std::size_t values) {
  std::vector<T> samples(values);
  // WAV is little-endian, as every machine the game runs on.
  std::memcpy(samples.data(), data.data(), values * sizeof(T));
  return samples;
}

}  // namespace

ClipPtr ReadWavClip(std::string_view bytes, const std::string& name) {
  if (bytes.empty()) Fail(name, kAudioEmpty);
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") Fail(name, kAudioNotWav);
  // Added in 64 bits, so a size near the 32-bit maximum cannot wrap to a small end.
  const std::uint64_t riffEnd = std::uint64_t{Little32(bytes, 4)} + 8;
  const std::size_t end = riffEnd == 8 || riffEnd > bytes.size() ? bytes.size() : static_cast<std::size_t>(riffEnd);

  std::string_view format;
  std::string_view data;
  bool haveData = false;
  for (std::size_t at = 12; at + 8 <= end;) {
    const std::string_view id = bytes.substr(at, 4);
    const std::uint64_t size = Little32(bytes, at + 4);
    const std::size_t body = at + 8;
    // A chunk claiming 1000 bytes with 300 left yields 300.
    const std::size_t available = static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes.size() - body));
    if (id == "fmt " && format.empty()) format = bytes.substr(body, available);
    if (id == "data") {
      data = bytes.substr(body, available);
      haveData = true;
      // The search stops here, so a format chunk placed after the data is not found and the file
      // is rejected.
      break;
    }
    // Chunks are padded to even length: a size of 5 advances by 6.
    at = body + static_cast<std::size_t>(std::min<std::uint64_t>(size + (size & 1), bytes.size() - body));
  }
  if (format.size() < 16 || !haveData) Fail(name, kAudioNotWav);

  std::uint16_t tag = Little16(format, 0);
  const int channels = Little16(format, 2);
  const std::uint32_t rate = Little32(format, 4);
  const std::uint16_t blockAlign = Little16(format, 12);
  const std::uint16_t bits = Little16(format, 14);
  if (tag == kFormatExtensible) {
    // The sub-format's GUID starts with the plain format's tag.
    if (format.size() < 40) Fail(name, kAudioNotWav);
    tag = Little16(format, 24);
  }
  const bool int16 = tag == kFormatPcm && bits == 16;
  const bool float32 = tag == kFormatFloat && bits == 32;
  // This also guarantees a block size of at least 2 for the division below, and a rate that fits
  // an int.
  if ((!int16 && !float32) || channels < 1 || rate == 0 || rate > 0x7FFFFFFF ||
      blockAlign != channels * (bits / 8)) {
    Fail(name, kAudioNotWav);
  }
  // Rounds down: 10 bytes of 16-bit stereo give 10 / 4 = 2 frames, so 4 values are copied and the
  // last 2 bytes dropped.
  const std::size_t frames = data.size() / blockAlign;
  if (frames == 0) Fail(name, kAudioEmpty);
  const std::size_t values = frames * static_cast<std::size_t>(channels);
  if (int16) return AudioClip::FromInt16(name, channels, static_cast<int>(rate), ReadSamples<std::int16_t>(data, values));
  return AudioClip::FromFloat(name, channels, static_cast<int>(rate), ReadSamples<float>(data, values));
}

}  // namespace engine
