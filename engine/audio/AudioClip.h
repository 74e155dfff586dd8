#pragma once
// Audio in memory: interleaved PCM frames, 16-bit integers or 32-bit floats,
// at the rate it was recorded at; or a song kept as its MP3 bytes (Streamed),
// which the mixer decodes as it plays. A clip never changes once it is built
// (but for the samples of a streamed clip, decoded once on first demand), so
// the mixer thread and the main thread may share it freely.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/EncodedAudio.h"

namespace engine {

enum class SampleFormat { Int16, Float32 };

class AudioClip {
public:
  /// A clip of 16-bit samples; `samples` holds frames × channels values, interleaved.
  static std::shared_ptr<const AudioClip> FromInt16(std::string name, int channels, int rate,
                                                    std::vector<std::int16_t> samples);
  /// A clip of float samples in −1 … 1; `samples` holds frames × channels values, interleaved.
  static std::shared_ptr<const AudioClip> FromFloat(std::string name, int channels, int rate,
                                                    std::vector<float> samples);

  /// A song kept encoded: `audio` gives its length and format; the mixer
  /// decodes it as it plays.
  static std::shared_ptr<const AudioClip> FromEncoded(std::string name, std::shared_ptr<const EncodedAudio> audio);

  /// Whether the clip is kept encoded and decoded as it plays.
  bool Streamed() const { return encoded_ != nullptr; }
  /// The encoded song of a streamed clip, else nullptr.
  const std::shared_ptr<const EncodedAudio>& Encoded() const { return encoded_; }

  const std::string& Name() const { return name_; }
  SampleFormat Format() const { return format_; }
  int Channels() const { return channels_; }
  /// Frames per second.
  int Frequency() const { return rate_; }
  /// Length in samples per channel (frames).
  std::size_t Samples() const { return frames_; }
  /// Length in seconds.
  double Length() const { return rate_ > 0 ? static_cast<double>(frames_) / rate_ : 0.0; }
  /// Bytes of memory the clip holds: its samples, or its encoded song (and
  /// the samples, once something asked for them).
  std::size_t MemoryBytes() const {
    return int16_.size() * sizeof(std::int16_t) + float_.size() * sizeof(float) +
           (encoded_ ? encoded_->MemoryBytes() : 0);
  }

  /// The sample of `channel` in `frame`, in −1 … 1 (16-bit values are divided by 32768).
  /// On a streamed clip this and the other sample readers below decode the
  /// whole song once and keep it: they are for analysis and tools, not for playing.
  float Sample(std::size_t frame, int channel) const {
    if (encoded_) DecodeWhole();
    const std::size_t index = frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel);
    return format_ == SampleFormat::Int16 ? static_cast<float>(int16_[index]) * (1.0f / 32768.0f) : float_[index];
  }
  /// Copies `count` interleaved values starting at frame `offsetFrames` into
  /// `out` as floats; values past the end of the clip read as 0.
  void GetData(float* out, std::size_t count, std::size_t offsetFrames) const;

  const std::vector<std::int16_t>& Int16Data() const {
    if (encoded_) DecodeWhole();
    return int16_;
  }
  const std::vector<float>& FloatData() const { return float_; }

private:
  AudioClip() = default;
  void DecodeWhole() const;

  std::string name_;
  SampleFormat format_ = SampleFormat::Int16;
  int channels_ = 1;
  int rate_ = 44100;
  std::size_t frames_ = 0;
  mutable std::vector<std::int16_t> int16_;  // filled once for a streamed clip by DecodeWhole
  std::vector<float> float_;
  std::shared_ptr<const EncodedAudio> encoded_;
  mutable std::once_flag decodeOnce_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
