#include "engine/audio/ClipDecoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

#include <SDL.h>
#include <mpg123.h>

#include "engine/core/FileRead.h"

namespace engine {
namespace {

[[noreturn]] void Fail(const std::string& name, const std::string& detail) {
  throw AudioDecodeError(std::string(kAudioDecodeFailed) + name + ": " + detail);
}

// Frees the decoder handle on every path out of DecodeMp3.
struct Mpg123Handle {
  mpg123_handle* handle = nullptr;
  ~Mpg123Handle() {
    if (handle != nullptr) mpg123_delete(handle);
  }
};

// The most decoded values one byte of MP3 can give: the lowest bitrate
// (8 kbit/s at 8 kHz, 576 samples in 72 bytes) in stereo gives 16; the rest is margin.
constexpr std::uint64_t kMaxValuesPerByte = 64;

// An ID3v1 tag is the one thing allowed to trail the last frame.
bool IsId3v1Trailer(std::string_view bytes, long leftover) {
  return leftover == 128 && bytes.size() >= 128 && bytes.substr(bytes.size() - 128, 3) == "TAG";
}

}  // namespace

ClipPtr DecodeMp3(std::string_view bytes, const std::string& name) {
  if (bytes.empty()) Fail(name, kAudioEmpty);
  static std::once_flag initOnce;
  std::call_once(initOnce, [] { mpg123_init(); });

  Mpg123Handle mh;
  int error = MPG123_OK;
  mh.handle = mpg123_new(nullptr, &error);
  if (mh.handle == nullptr) Fail(name, mpg123_plain_strerror(error));
  // Gapless: the LAME/Info tag's delay and padding are removed. Quiet: the
  // library must not print; failures come back as texts.
  mpg123_param(mh.handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
  mpg123_format_none(mh.handle);
  const long* rates = nullptr;
  std::size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (std::size_t i = 0; i < rateCount; ++i) {
    mpg123_format(mh.handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  if (mpg123_open_feed(mh.handle) != MPG123_OK) Fail(name, mpg123_strerror(mh.handle));
  if (mpg123_feed(mh.handle, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != MPG123_OK) {
    Fail(name, mpg123_strerror(mh.handle));
  }

  long rate = 0;
  int channels = 0;
  int encoding = 0;
  std::vector<std::int16_t> samples;
  // Decoded straight into the clip's storage, a chunk at a time.
  constexpr std::size_t kChunk = 1 << 15;
  std::size_t used = 0;
  for (;;) {
    if (samples.size() < used + kChunk) samples.resize(std::max(used + kChunk, samples.size() * 3 / 2));
    std::size_t done = 0;
    const int result = mpg123_read(mh.handle, reinterpret_cast<unsigned char*>(samples.data() + used),
                                   kChunk * sizeof(std::int16_t), &done);
    used += done / sizeof(std::int16_t);
    if (result == MPG123_NEW_FORMAT) {
      mpg123_getformat(mh.handle, &rate, &channels, &encoding);
      // The Info tag (or the stream's size) tells the length: one allocation.
      // A tag claiming more than the bytes can hold is not trusted for it (a
      // damaged count would ask for terabytes); the check after decoding
      // reports such a file as truncated.
      if (const off_t length = mpg123_length(mh.handle); length > 0 && channels > 0) {
        const auto values = static_cast<std::uint64_t>(length) * static_cast<std::uint64_t>(channels);
        if (values <= static_cast<std::uint64_t>(bytes.size()) * kMaxValuesPerByte) {
          samples.resize(std::max(samples.size(), static_cast<std::size_t>(values) + kChunk));
        }
      }
      continue;
    }
    if (result == MPG123_OK) continue;
    if (result == MPG123_NEED_MORE || result == MPG123_DONE) break;
    Fail(name, used == 0 ? kAudioNotMp3 : mpg123_strerror(mh.handle));
  }
  samples.resize(used);
  if (samples.empty() || rate <= 0 || channels <= 0) Fail(name, kAudioNotMp3);

  // All input was fed: what the decoder still holds is the start of a frame
  // that never ended.
  long leftover = 0;
  double unused = 0.0;
  if (mpg123_getstate(mh.handle, MPG123_BUFFERFILL, &leftover, &unused) == MPG123_OK && leftover > 0 &&
      !IsId3v1Trailer(bytes, leftover)) {
    Fail(name, kAudioTruncated);
  }
  // The Info tag states the song's length: fewer frames means frames are missing.
  const off_t expected = mpg123_length(mh.handle);
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  if (expected > 0 && frames < static_cast<std::size_t>(expected)) Fail(name, kAudioTruncated);

  samples.resize(frames * static_cast<std::size_t>(channels));
  // Giving back a chunk's spare room would copy the whole song for a moment
  // (twice its memory at once); only a larger surplus, from a stream of
  // unknown length, is worth that.
  if (samples.capacity() - samples.size() > 2 * kChunk) samples.shrink_to_fit();
  return AudioClip::FromInt16(name, channels, static_cast<int>(rate), std::move(samples));
}

ClipPtr DecodeWav(std::string_view bytes, const std::string& name) {
  if (bytes.empty()) Fail(name, kAudioEmpty);
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw == nullptr) Fail(name, kAudioUnreadable);
  SDL_AudioSpec wavFormat{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV_RW(rw, 1, &wavFormat, &data, &length) == nullptr) Fail(name, kAudioNotWav);
  struct Freer {
    Uint8* data;
    ~Freer() { SDL_FreeWAV(data); }
  } freer{data};
  const int channels = wavFormat.channels;
  if (channels < 1) Fail(name, kAudioNotWav);
  if (wavFormat.format == AUDIO_S16SYS) {
    std::vector<std::int16_t> samples(length / sizeof(std::int16_t));
    std::memcpy(samples.data(), data, samples.size() * sizeof(std::int16_t));
    samples.resize(samples.size() / channels * channels);
    if (samples.empty()) Fail(name, kAudioEmpty);
    return AudioClip::FromInt16(name, channels, wavFormat.freq, std::move(samples));
  }
  if (wavFormat.format == AUDIO_F32SYS) {
    std::vector<float> samples(length / sizeof(float));
    std::memcpy(samples.data(), data, samples.size() * sizeof(float));
    samples.resize(samples.size() / channels * channels);
    if (samples.empty()) Fail(name, kAudioEmpty);
    return AudioClip::FromFloat(name, channels, wavFormat.freq, std::move(samples));
  }
  Fail(name, kAudioNotWav);
}

ClipPtr DecodeAudio(std::string_view bytes, const std::string& name) {
  if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE") return DecodeWav(bytes, name);
  return DecodeMp3(bytes, name);
}

ClipPtr DecodeAudioFile(const std::filesystem::path& file, const std::string& name) {
  // An hour of 320 kbit/s MP3 is about 150 MB.
  FileRead read = ReadFileChecked(file, 512 * 1024 * 1024);
  if (!read.Ok()) Fail(name, kAudioUnreadable);
  const std::string& bytes = read.bytes;
  // The extension says what the file should be; only an unknown one is sniffed.
  const std::string extension = file.extension().string();
  if (extension == ".wav") return DecodeWav(bytes, name);
  if (extension == ".mp3") return DecodeMp3(bytes, name);
  return DecodeAudio(bytes, name);
}

}  // namespace engine
