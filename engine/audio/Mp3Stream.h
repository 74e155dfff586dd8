#pragma once
// Private to engine/audio. Decodes an EncodedAudio as it plays: a window of
// decoded frames that moves forward with the player, filled a block at a
// time from memory (no file I/O), so that it can run on the device's thread.
// A jump (seek, loop) lands on exactly the sample whole-file decoding has
// there. One reader per player; not thread-safe on its own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/EncodedAudio.h"

struct mpg123_handle_struct;

namespace engine {

/// Makes the library ready (once per process) and gives `handle` the settings
/// every MP3 decoder here uses: gapless (the encoder's delay and padding cut),
/// quiet, 16-bit output at the file's own rate and channel count.
void SetUpMp3Decoder(mpg123_handle_struct* handle);
/// Makes the library ready; safe to call from any thread, any number of times.
void InitMp3Library();

class Mp3StreamReader {
public:
  Mp3StreamReader(std::shared_ptr<const EncodedAudio> audio, std::string name);
  ~Mp3StreamReader();
  Mp3StreamReader(const Mp3StreamReader&) = delete;
  Mp3StreamReader& operator=(const Mp3StreamReader&) = delete;

  const EncodedAudio& Audio() const { return *audio_; }

  /// Opens the decoder over the bytes (done by the first Fill otherwise):
  /// called where the player is made, so that the device's thread only decodes.
  bool Open();

  /// Makes frames `first` … `last` (inclusive, clamped into the song)
  /// readable through Frame(). Decodes on from where the stream stands and
  /// seeks only when `first` is not next to what it holds. Returns false when
  /// the stream cannot give them (a damaged or cut file): Error() says why,
  /// and every later call fails the same way.
  bool Fill(std::int64_t first, std::int64_t last);
  /// The interleaved samples of `frame`, or nullptr when neither the song's
  /// head nor the window holds it.
  const std::int16_t* Frame(std::int64_t frame) const {
    if (frame >= 0 && frame < headFrames_) return audio_->head.data() + frame * channels_;
    const std::int64_t at = frame - windowStart_;
    if (at >= 0 && at < windowFrames_) return window_.data() + at * channels_;
    return nullptr;
  }
  /// Gives the decoded window back (a stopped player holds no samples); the
  /// next Fill seeks again.
  void Release();

  bool Failed() const { return !error_.empty(); }
  /// The failure text, naming the song ("the audio could not be decoded: …").
  const std::string& Error() const { return error_; }

  /// The reading position over the song's bytes, as the library sees its file.
  struct Input {
    const EncodedAudio* audio = nullptr;
    std::int64_t position = 0;
  };

private:
  bool Seek(std::int64_t frame);
  bool Fail(const std::string& detail);

  std::shared_ptr<const EncodedAudio> audio_;
  std::string name_;
  int channels_ = 1;
  std::int64_t headFrames_ = 0;
  mpg123_handle_struct* handle_ = nullptr;
  Input input_;
  std::vector<std::int16_t> window_;
  std::int64_t windowStart_ = 0;
  std::int64_t windowFrames_ = 0;
  bool positioned_ = false;  // the stream's next frame is windowStart_ + windowFrames_
  std::string error_;
};

}  // namespace engine
