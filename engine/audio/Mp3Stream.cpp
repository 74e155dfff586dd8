#include "engine/audio/Mp3Stream.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include <sys/types.h>

#include <mpg123.h>

#include "engine/audio/ClipDecoding.h"

namespace engine {
namespace {

// Room for a few device blocks at any pitch the game uses; a larger demand
// grows it.
constexpr std::int64_t kWindowFrames = 8192;

using Input = Mp3StreamReader::Input;

// The library reads the song's bytes through these as if they were a file.
mpg123_ssize_t ReadInput(void* handle, void* buffer, size_t count) {
  auto* in = static_cast<Input*>(handle);
  const std::size_t n = in->audio->ReadAt(in->position, buffer, count);
  in->position += static_cast<std::int64_t>(n);
  return static_cast<mpg123_ssize_t>(n);
}

off_t SeekInput(void* handle, off_t offset, int whence) {
  auto* in = static_cast<Input*>(handle);
  const std::int64_t size = in->audio->Size();
  std::int64_t to = offset;
  if (whence == SEEK_CUR) to += in->position;
  if (whence == SEEK_END) to += size;
  if (to < 0 || to > size) return -1;
  in->position = to;
  return static_cast<off_t>(to);
}

}  // namespace

void InitMp3Library() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

void SetUpMp3Decoder(mpg123_handle_struct* handle) {
  InitMp3Library();
  mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
  mpg123_format_none(handle);
  const long* rates = nullptr;
  std::size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (std::size_t i = 0; i < rateCount; ++i) {
    mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
}

Mp3StreamReader::Mp3StreamReader(std::shared_ptr<const EncodedAudio> audio, std::string name)
    : audio_(std::move(audio)), name_(std::move(name)) {
  channels_ = std::max(1, audio_->channels);
  headFrames_ = std::min(audio_->HeadFrames(), audio_->frames);
  input_.audio = audio_.get();
}

Mp3StreamReader::~Mp3StreamReader() {
  if (handle_ != nullptr) mpg123_delete(handle_);
}

bool Mp3StreamReader::Fail(const std::string& detail) {
  if (error_.empty()) error_ = std::string(kAudioDecodeFailed) + name_ + ": " + detail;
  positioned_ = false;
  windowFrames_ = 0;
  return false;
}

bool Mp3StreamReader::Open() {
  if (Failed()) return false;
  if (handle_ != nullptr) return true;
  InitMp3Library();
  int error = MPG123_OK;
  handle_ = mpg123_new(nullptr, &error);
  if (handle_ == nullptr) return Fail(mpg123_plain_strerror(error));
  SetUpMp3Decoder(handle_);
  input_.position = 0;
  if (mpg123_replace_reader_handle(handle_, ReadInput, SeekInput, nullptr) != MPG123_OK ||
      mpg123_open_handle(handle_, &input_) != MPG123_OK) {
    return Fail(mpg123_strerror(handle_));
  }
  // The index found when the song was loaded: seeking needs no scan of its own.
  if (!audio_->index.empty() && audio_->indexStep > 0) {
    std::vector<off_t> offsets(audio_->index.begin(), audio_->index.end());
    mpg123_set_index(handle_, offsets.data(), static_cast<off_t>(audio_->indexStep), offsets.size());
  }
  return true;
}

bool Mp3StreamReader::Seek(std::int64_t frame) {
  if (!Open()) return false;
  const off_t at = mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET);
  if (at < 0) return Fail(mpg123_strerror(handle_));
  windowStart_ = frame;
  windowFrames_ = 0;
  positioned_ = true;
  return true;
}

bool Mp3StreamReader::Fill(std::int64_t first, std::int64_t last) {
  if (Failed()) return false;
  last = std::min(last, audio_->frames - 1);
  first = std::max(first, headFrames_);  // the head is always there
  if (last < first) return true;
  const std::int64_t end = windowStart_ + windowFrames_;
  if (!positioned_ || first < windowStart_ || first > end) {
    if (!Seek(first)) return false;
  }
  // Frames before `first` are done with: they go when room is needed.
  const std::int64_t need = last + 1 - windowStart_;
  if (need * channels_ > static_cast<std::int64_t>(window_.size())) {
    const std::int64_t drop = first - windowStart_;
    if (drop > 0) {
      std::memmove(window_.data(), window_.data() + drop * channels_,
                   static_cast<std::size_t>((windowFrames_ - drop) * channels_) * sizeof(std::int16_t));
      windowStart_ = first;
      windowFrames_ -= drop;
    }
    const std::int64_t frames = std::max(kWindowFrames, last + 1 - windowStart_);
    if (frames * channels_ > static_cast<std::int64_t>(window_.size())) {
      window_.resize(static_cast<std::size_t>(frames * channels_));
    }
  }
  // Exactly the frames asked for: the library keeps the rest of a decoded
  // MPEG frame for the next call, so each block costs about the same.
  while (windowStart_ + windowFrames_ <= last) {
    const std::int64_t want = last + 1 - (windowStart_ + windowFrames_);
    std::size_t done = 0;
    const int result =
        mpg123_read(handle_, reinterpret_cast<unsigned char*>(window_.data() + windowFrames_ * channels_),
                    static_cast<std::size_t>(want * channels_) * sizeof(std::int16_t), &done);
    windowFrames_ += static_cast<std::int64_t>(done / sizeof(std::int16_t)) / channels_;
    if (result == MPG123_OK || result == MPG123_NEW_FORMAT) {
      if (result == MPG123_NEW_FORMAT) {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        mpg123_getformat(handle_, &rate, &channels, &encoding);
        if (rate != audio_->rate || channels != audio_->channels) return Fail(kAudioNotMp3);
      }
      continue;
    }
    // The song's length was known from loading it: ending short of it means
    // the bytes stop before the music does.
    if (result == MPG123_DONE || result == MPG123_NEED_MORE) return Fail(kAudioTruncated);
    return Fail(mpg123_strerror(handle_));
  }
  return true;
}

void Mp3StreamReader::Release() {
  std::vector<std::int16_t>().swap(window_);
  windowStart_ = 0;
  windowFrames_ = 0;
  positioned_ = false;
}

}  // namespace engine
