#include "engine/audio/ClipDecoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

#include <SDL.h>
#include <mpg123.h>

#include "engine/audio/Mp3Stream.h"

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

namespace {

// One pass of the decoder over a whole MP3 file held in memory, with the
// checks every caller needs: `out` takes the samples as they come. Out has
// `std::int16_t* Space(std::size_t& values)` (room for up to `values`; it may
// lower the count), `void Used(std::size_t values)` and `void Expect(std::uint64_t values)`
// (the length the file states, trusted only when the bytes can hold it).
// Returns the format; `done` sees the handle before it is freed.
struct Mp3Format {
  long rate = 0;
  int channels = 0;
  std::size_t values = 0;
};

template <class Out, class Done>
Mp3Format DecodeMp3Pass(std::string_view bytes, const std::string& name, Out& out, Done&& done) {
  if (bytes.empty()) Fail(name, kAudioEmpty);
  Mpg123Handle mh;
  InitMp3Library();
  int error = MPG123_OK;
  mh.handle = mpg123_new(nullptr, &error);
  if (mh.handle == nullptr) Fail(name, mpg123_plain_strerror(error));
  SetUpMp3Decoder(mh.handle);
  if (mpg123_open_feed(mh.handle) != MPG123_OK) Fail(name, mpg123_strerror(mh.handle));
  if (mpg123_feed(mh.handle, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != MPG123_OK) {
    Fail(name, mpg123_strerror(mh.handle));
  }

  Mp3Format format;
  int encoding = 0;
  for (;;) {
    std::size_t room = std::size_t{1} << 15;
    std::int16_t* space = out.Space(room);
    std::size_t got = 0;
    const int result = mpg123_read(mh.handle, reinterpret_cast<unsigned char*>(space), room * sizeof(std::int16_t), &got);
    out.Used(got / sizeof(std::int16_t));
    format.values += got / sizeof(std::int16_t);
    if (result == MPG123_NEW_FORMAT) {
      mpg123_getformat(mh.handle, &format.rate, &format.channels, &encoding);
      // A tag claiming more than the bytes can hold is not trusted for it (a
      // damaged count would ask for terabytes); the check after decoding
      // reports such a file as truncated.
      if (const off_t length = mpg123_length(mh.handle); length > 0 && format.channels > 0) {
        const auto values = static_cast<std::uint64_t>(length) * static_cast<std::uint64_t>(format.channels);
        if (values <= static_cast<std::uint64_t>(bytes.size()) * kMaxValuesPerByte) out.Expect(values);
      }
      continue;
    }
    if (result == MPG123_OK) continue;
    if (result == MPG123_NEED_MORE || result == MPG123_DONE) break;
    Fail(name, format.values == 0 ? kAudioNotMp3 : mpg123_strerror(mh.handle));
  }
  if (format.values == 0 || format.rate <= 0 || format.channels <= 0) Fail(name, kAudioNotMp3);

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
  const std::size_t frames = format.values / static_cast<std::size_t>(format.channels);
  if (expected > 0 && frames < static_cast<std::size_t>(expected)) Fail(name, kAudioTruncated);
  format.values = frames * static_cast<std::size_t>(format.channels);
  done(mh.handle);
  return format;
}

// Decoded straight into the clip's storage, a chunk at a time.
struct WholeSamples {
  static constexpr std::size_t kChunk = 1 << 15;
  std::vector<std::int16_t> samples;
  std::size_t used = 0;

  std::int16_t* Space(std::size_t& values) {
    if (samples.size() < used + kChunk) samples.resize(std::max(used + kChunk, samples.size() * 3 / 2));
    values = kChunk;
    return samples.data() + used;
  }
  void Used(std::size_t values) { used += values; }
  // The Info tag (or the stream's size) tells the length: one allocation.
  void Expect(std::uint64_t values) {
    samples.resize(std::max(samples.size(), static_cast<std::size_t>(values) + kChunk));
  }
};

// Keeps the first frames only; the rest is decoded to check the file and
// thrown away.
struct HeadSamples {
  std::size_t keep = 0;
  std::vector<std::int16_t> head;
  std::vector<std::int16_t> scratch = std::vector<std::int16_t>(std::size_t{1} << 15);
  std::size_t used = 0;

  std::int16_t* Space(std::size_t& values) {
    values = scratch.size();
    return scratch.data();
  }
  void Used(std::size_t values) {
    if (head.size() < keep) {
      head.insert(head.end(), scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(std::min(values, keep - head.size())));
    }
    used += values;
  }
  void Expect(std::uint64_t) {}
};

}  // namespace

std::vector<std::int16_t> DecodeMp3Samples(std::string_view bytes, const std::string& name, int* channels, int* rate) {
  WholeSamples out;
  const Mp3Format format = DecodeMp3Pass(bytes, name, out, [](mpg123_handle*) {});
  std::vector<std::int16_t>& samples = out.samples;
  samples.resize(format.values);
  // Giving back a chunk's spare room would copy the whole song for a moment
  // (twice its memory at once); only a larger surplus, from a stream of
  // unknown length, is worth that.
  if (samples.capacity() - samples.size() > 2 * WholeSamples::kChunk) samples.shrink_to_fit();
  if (channels != nullptr) *channels = format.channels;
  if (rate != nullptr) *rate = static_cast<int>(format.rate);
  return std::move(samples);
}

ClipPtr DecodeMp3(std::string_view bytes, const std::string& name) {
  int channels = 0;
  int rate = 0;
  std::vector<std::int16_t> samples = DecodeMp3Samples(bytes, name, &channels, &rate);
  return AudioClip::FromInt16(name, channels, rate, std::move(samples));
}

ClipPtr OpenMp3Stream(std::string bytes, const std::string& name, std::shared_ptr<const OpenedFile> file) {
  auto audio = std::make_shared<EncodedAudio>();
  HeadSamples out;
  // Head size is in values; the format is not known yet, so room for stereo.
  out.keep = static_cast<std::size_t>(kStreamHeadFrames) * 2;
  const Mp3Format format = DecodeMp3Pass(bytes, name, out, [&](mpg123_handle* handle) {
    off_t* offsets = nullptr;
    off_t step = 0;
    std::size_t fill = 0;
    if (mpg123_index(handle, &offsets, &step, &fill) == MPG123_OK && offsets != nullptr && step > 0) {
      audio->index.assign(offsets, offsets + fill);
      audio->indexStep = step;
    }
  });
  audio->channels = format.channels;
  audio->rate = static_cast<int>(format.rate);
  audio->frames = static_cast<std::int64_t>(format.values / static_cast<std::size_t>(format.channels));
  const auto headValues = std::min<std::size_t>(
      {out.head.size(), format.values, static_cast<std::size_t>(kStreamHeadFrames) * static_cast<std::size_t>(format.channels)});
  out.head.resize(headValues / static_cast<std::size_t>(format.channels) * static_cast<std::size_t>(format.channels));
  out.head.shrink_to_fit();
  audio->head = std::move(out.head);
  if (file) {
    audio->file = std::move(file);
  } else {
    audio->bytes = std::move(bytes);
  }
  return AudioClip::FromEncoded(name, std::move(audio));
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
    // Whole frames only; none at all is an empty file (and nothing to copy).
    std::vector<std::int16_t> samples(length / sizeof(std::int16_t) / channels * channels);
    if (samples.empty()) Fail(name, kAudioEmpty);
    std::memcpy(samples.data(), data, samples.size() * sizeof(std::int16_t));
    return AudioClip::FromInt16(name, channels, wavFormat.freq, std::move(samples));
  }
  if (wavFormat.format == AUDIO_F32SYS) {
    // Whole frames only; none at all is an empty file (and nothing to copy).
    std::vector<float> samples(length / sizeof(float) / channels * channels);
    if (samples.empty()) Fail(name, kAudioEmpty);
    std::memcpy(samples.data(), data, samples.size() * sizeof(float));
    return AudioClip::FromFloat(name, channels, wavFormat.freq, std::move(samples));
  }
  Fail(name, kAudioNotWav);
}

}  // namespace engine
