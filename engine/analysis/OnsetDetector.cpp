#include "engine/analysis/OnsetDetector.h"

#include <algorithm>
#include <stdexcept>

#include <aubio/aubio.h>

namespace engine {

struct OnsetDetector::Aubio {
  aubio_onset_t* onset = nullptr;
  fvec_t* in = nullptr;
  fvec_t* out = nullptr;
  ~Aubio() {
    if (onset) del_aubio_onset(onset);
    if (in) del_fvec(in);
    if (out) del_fvec(out);
  }
};

OnsetDetector::OnsetDetector(const OnsetSettings& settings, int sampleRate)
    : aubio_(std::make_unique<Aubio>()), settings_(settings), sampleRate_(sampleRate) {
  if (sampleRate <= 0 || settings.hopSize <= 0 || settings.bufferSize < settings.hopSize) {
    throw std::invalid_argument("onset analysis needs a rate > 0 and a window at least one step long");
  }
  aubio_->onset = new_aubio_onset(settings.method.c_str(), static_cast<uint_t>(settings.bufferSize),
                                  static_cast<uint_t>(settings.hopSize), static_cast<uint_t>(sampleRate));
  if (aubio_->onset == nullptr) throw std::invalid_argument("aubio has no onset method \"" + settings.method + "\"");
  aubio_onset_set_threshold(aubio_->onset, settings.threshold);
  aubio_onset_set_silence(aubio_->onset, settings.silenceDb);
  aubio_onset_set_minioi_s(aubio_->onset, settings.minIoiSeconds);
  aubio_->in = new_fvec(static_cast<uint_t>(settings.hopSize));
  aubio_->out = new_fvec(1);
}

OnsetDetector::~OnsetDetector() = default;

void OnsetDetector::Process(const float* samples, std::size_t count, std::vector<double>& onsets) {
  const std::size_t hop = static_cast<std::size_t>(settings_.hopSize);
  pending_.insert(pending_.end(), samples, samples + count);
  fed_ += count;
  std::size_t used = 0;
  for (; used + hop <= pending_.size(); used += hop) {
    std::copy_n(pending_.data() + used, hop, aubio_->in->data);
    aubio_onset_do(aubio_->onset, aubio_->in, aubio_->out);
    if (aubio_->out->data[0] != 0.0f) {
      // aubio reports the onset already moved back by its own delay estimate.
      double seconds = static_cast<double>(aubio_onset_get_last(aubio_->onset)) / sampleRate_ +
                       settings_.timingCorrectionSeconds;
      seconds = std::max(seconds, 0.0);
      if (onsets.empty() || seconds >= onsets.back()) onsets.push_back(seconds);
    }
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
}

std::vector<float> MonoSamples(const AudioClip& clip, std::size_t from, std::size_t to) {
  to = std::min(to, clip.Samples());
  std::vector<float> mono;
  if (from >= to) return mono;
  mono.resize(to - from);
  const int channels = clip.Channels();
  const float scale = 1.0f / static_cast<float>(channels);
  if (clip.Format() == SampleFormat::Int16) {
    const std::int16_t* data = clip.Int16Data().data() + from * static_cast<std::size_t>(channels);
    for (std::size_t f = 0; f < mono.size(); ++f) {
      int sum = 0;
      for (int c = 0; c < channels; ++c) sum += data[f * static_cast<std::size_t>(channels) + c];
      mono[f] = static_cast<float>(sum) * scale * (1.0f / 32768.0f);
    }
  } else {
    const float* data = clip.FloatData().data() + from * static_cast<std::size_t>(channels);
    for (std::size_t f = 0; f < mono.size(); ++f) {
      float sum = 0.0f;
      for (int c = 0; c < channels; ++c) sum += data[f * static_cast<std::size_t>(channels) + c];
      mono[f] = sum * scale;
    }
  }
  return mono;
}

std::vector<double> DetectOnsets(const AudioClip& clip, const OnsetSettings& settings) {
  OnsetDetector detector(settings, clip.Frequency());
  std::vector<double> onsets;
  constexpr std::size_t kPiece = 1 << 16;
  for (std::size_t from = 0; from < clip.Samples(); from += kPiece) {
    std::vector<float> mono = MonoSamples(clip, from, from + kPiece);
    detector.Process(mono.data(), mono.size(), onsets);
  }
  return onsets;
}

}  // namespace engine
