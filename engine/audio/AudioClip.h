#pragma once
// Decoded audio in memory: interleaved PCM frames, 16-bit integers or 32-bit
// floats, at the rate it was recorded at. A clip never changes once it is
// built, so the mixer thread and the main thread may share it freely.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

  const std::string& Name() const { return name_; }
  SampleFormat Format() const { return format_; }
  int Channels() const { return channels_; }
  /// Frames per second.
  int Frequency() const { return rate_; }
  /// Length in samples per channel (frames).
  std::size_t Samples() const { return frames_; }
  /// Length in seconds.
  double Length() const { return rate_ > 0 ? static_cast<double>(frames_) / rate_ : 0.0; }
  /// Bytes of sample memory the clip holds.
  std::size_t MemoryBytes() const { return int16_.size() * sizeof(std::int16_t) + float_.size() * sizeof(float); }

  /// The sample of `channel` in `frame`, in −1 … 1 (16-bit values are divided by 32768).
  float Sample(std::size_t frame, int channel) const {
    const std::size_t index = frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel);
    return format_ == SampleFormat::Int16 ? static_cast<float>(int16_[index]) * (1.0f / 32768.0f) : float_[index];
  }
  /// Copies `count` interleaved values starting at frame `offsetFrames` into
  /// `out` as floats; values past the end of the clip read as 0.
  void GetData(float* out, std::size_t count, std::size_t offsetFrames) const;

  const std::vector<std::int16_t>& Int16Data() const { return int16_; }
  const std::vector<float>& FloatData() const { return float_; }

private:
  AudioClip() = default;

  std::string name_;
  SampleFormat format_ = SampleFormat::Int16;
  int channels_ = 1;
  int rate_ = 44100;
  std::size_t frames_ = 0;
  std::vector<std::int16_t> int16_;
  std::vector<float> float_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
