#include "engine/audio/AudioClip.h"

#include <stdexcept>

namespace engine {
namespace {

void CheckShape(int channels, int rate, std::size_t values) {
  if (channels < 1 || rate < 1) throw std::invalid_argument("an audio clip needs at least one channel and a positive rate");
  if (values % static_cast<std::size_t>(channels) != 0) {
    throw std::invalid_argument("an audio clip's samples must be whole frames");
  }
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::FromInt16(std::string name, int channels, int rate,
                                                      std::vector<std::int16_t> samples) {
  CheckShape(channels, rate, samples.size());
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->format_ = SampleFormat::Int16;
  clip->channels_ = channels;
  clip->rate_ = rate;
  clip->frames_ = samples.size() / static_cast<std::size_t>(channels);
  clip->int16_ = std::move(samples);
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, int channels, int rate,
                                                      std::vector<float> samples) {
  CheckShape(channels, rate, samples.size());
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->format_ = SampleFormat::Float32;
  clip->channels_ = channels;
  clip->rate_ = rate;
  clip->frames_ = samples.size() / static_cast<std::size_t>(channels);
  clip->float_ = std::move(samples);
  return clip;
}

void AudioClip::GetData(float* out, std::size_t count, std::size_t offsetFrames) const {
  const std::size_t total = frames_ * static_cast<std::size_t>(channels_);
  const std::size_t start = offsetFrames * static_cast<std::size_t>(channels_);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t index = start + i;
    if (index >= total) {
      out[i] = 0.0f;
    } else {
      out[i] = format_ == SampleFormat::Int16 ? static_cast<float>(int16_[index]) * (1.0f / 32768.0f) : float_[index];
    }
  }
}

}  // namespace engine
