#include "engine/analysis/OnsetDetector.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>

// The peak picker is part of the interface aubio calls unstable; it has not
// changed within the 0.4 series the build is pinned to.
#define AUBIO_UNSTABLE 1
#include <aubio/aubio.h>

#include "engine/analysis/AubioLibrary.h"

namespace engine {

// One spectrum per step, shared by every detection function; each function
// has its own peak picker. This is what aubio's onset object does for one
// function, done once for all of them.
struct OnsetDetector::Aubio {
  struct Function {
    aubio_specdesc_t* descriptor = nullptr;
    aubio_peakpicker_t* picker = nullptr;
    fvec_t* value = nullptr;
    fvec_t* peak = nullptr;
    double correction = 0.0;  // seconds added to this function's onsets
    // Spectrum bins [fromBin, fromBin + band->length) this function hears,
    // copied into `band`; the whole spectrum when `band` is null. A band of
    // its own has its own peak picker, so a quiet instrument in it is judged
    // against that band alone, not against the drums over the whole spectrum.
    std::size_t fromBin = 0;
    cvec_t* band = nullptr;
    // Each bin of what this function hears divided by that bin's own recent
    // peak, so the notes of a quiet verse rise as far above their surround as
    // those of a loud chorus, and a quiet instrument's band counts as much as
    // the drums' (null: the magnitudes as they are).
    aubio_spectral_whitening_t* whitening = nullptr;
    cvec_t* whitened = nullptr;
    std::size_t lastOnset = 0;  // frames, before the delay is taken off
    bool any = false;
  };
  aubio_pvoc_t* phaseVocoder = nullptr;
  cvec_t* spectrum = nullptr;
  fvec_t* in = nullptr;
  std::vector<Function> functions;
  std::size_t frames = 0;  // frames fed to the phase vocoder
  ~Aubio() {
    for (Function& f : functions) {
      if (f.descriptor) analysis::Aubio().del_aubio_specdesc(f.descriptor);
      if (f.picker) analysis::Aubio().del_aubio_peakpicker(f.picker);
      if (f.value) analysis::Aubio().del_fvec(f.value);
      if (f.peak) analysis::Aubio().del_fvec(f.peak);
      if (f.band) analysis::Aubio().del_cvec(f.band);
      if (f.whitening) analysis::Aubio().del_aubio_spectral_whitening(f.whitening);
      if (f.whitened) analysis::Aubio().del_cvec(f.whitened);
    }
    if (phaseVocoder) analysis::Aubio().del_aubio_pvoc(phaseVocoder);
    if (spectrum) analysis::Aubio().del_cvec(spectrum);
    if (in) analysis::Aubio().del_fvec(in);
  }
};

namespace {

// "hfc" or "hfc:0.3" or "hfc:0.3:0.002", joined by "+"; a name may take a
// band in Hz, "specflux@200-4000".
struct OnsetMethod {
  std::string name;
  float threshold;
  double correction;
  double fromHz = 0.0, toHz = 0.0;
};

std::vector<OnsetMethod> ParseMethods(const OnsetSettings& settings) {
  std::vector<OnsetMethod> methods;
  std::size_t from = 0;
  while (from <= settings.method.size()) {
    std::size_t plus = settings.method.find('+', from);
    std::string part = settings.method.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
    OnsetMethod method{part, settings.threshold, 0.0};
    if (std::size_t colon = part.find(':'); colon != std::string::npos) {
      method.name = part.substr(0, colon);
      std::string rest = part.substr(colon + 1);
      std::size_t second = rest.find(':');
      method.threshold = std::stof(rest.substr(0, second));
      if (second != std::string::npos) method.correction = std::stod(rest.substr(second + 1));
    }
    if (std::size_t at = method.name.find('@'); at != std::string::npos) {
      const std::string band = method.name.substr(at + 1);
      const std::size_t dash = band.find('-');
      if (dash == std::string::npos) throw std::invalid_argument("band without a dash");
      method.fromHz = std::stod(band.substr(0, dash));
      method.toHz = std::stod(band.substr(dash + 1));
      if (!(method.fromHz >= 0.0 && method.toHz > method.fromHz)) throw std::invalid_argument("empty band");
      method.name = method.name.substr(0, at);
    }
    methods.push_back(method);
    if (plus == std::string::npos) break;
    from = plus + 1;
  }
  return methods;
}

}  // namespace

OnsetDetector::OnsetDetector(const OnsetSettings& settings, int sampleRate)
    : aubio_(std::make_unique<Aubio>()), settings_(settings), sampleRate_(sampleRate) {
  if (sampleRate <= 0 || settings.hopSize <= 0 || settings.bufferSize < settings.hopSize) {
    throw std::invalid_argument("onset analysis needs a rate > 0 and a window at least one step long");
  }
  std::vector<OnsetMethod> methods;
  try {
    methods = ParseMethods(settings);
  } catch (const std::exception&) {
    throw std::invalid_argument("onset methods \"" + settings.method + "\" do not read as name[@fromHz-toHz][:threshold[:correction]]+...");
  }
  const uint_t window = static_cast<uint_t>(settings.bufferSize);
  const uint_t hop = static_cast<uint_t>(settings.hopSize);
  aubio_->phaseVocoder = analysis::Aubio().new_aubio_pvoc(window, hop);
  if (aubio_->phaseVocoder == nullptr) throw std::invalid_argument("aubio cannot analyse with this window and step");
  aubio_->spectrum = analysis::Aubio().new_cvec(window);
  aubio_->in = analysis::Aubio().new_fvec(hop);
  for (const OnsetMethod& method : methods) {
    Aubio::Function f;
    uint_t size = window;
    if (method.toHz > 0.0) {
      // The band's bins alone, as the spectrum of a window that has just so many.
      const double binHz = static_cast<double>(sampleRate) / window;
      const std::size_t bins = window / 2 + 1;
      f.fromBin = static_cast<std::size_t>(std::lround(method.fromHz / binHz));
      if (f.fromBin + 2 > bins) {
        throw std::invalid_argument("onset band " + method.name + "@" + std::to_string(std::lround(method.fromHz)) +
                                    "-... starts above the clip's highest frequency");
      }
      const std::size_t toBin =
          std::clamp<std::size_t>(static_cast<std::size_t>(std::lround(method.toHz / binHz)), f.fromBin + 2, bins);
      size = static_cast<uint_t>(2 * (toBin - f.fromBin - 1));
      f.band = analysis::Aubio().new_cvec(size);
    }
    f.descriptor = analysis::Aubio().new_aubio_specdesc(method.name.c_str(), size);
    if (f.descriptor == nullptr) {
      if (f.band) analysis::Aubio().del_cvec(f.band);
      throw std::invalid_argument("aubio has no onset method \"" + method.name + "\"");
    }
    if (settings.whiteningSeconds > 0.0f) {
      f.whitening = analysis::Aubio().new_aubio_spectral_whitening(size, hop, static_cast<uint_t>(sampleRate));
      if (f.whitening == nullptr) {
        analysis::Aubio().del_aubio_specdesc(f.descriptor);
        if (f.band) analysis::Aubio().del_cvec(f.band);
        throw std::invalid_argument("aubio cannot whiten the spectrum of onset method \"" + method.name + "\"");
      }
      analysis::Aubio().aubio_spectral_whitening_set_relax_time(f.whitening, settings.whiteningSeconds);
      analysis::Aubio().aubio_spectral_whitening_set_floor(f.whitening, settings.whiteningFloor);
      f.whitened = analysis::Aubio().new_cvec(size);
    }
    f.picker = analysis::Aubio().new_aubio_peakpicker();
    analysis::Aubio().aubio_peakpicker_set_threshold(f.picker, method.threshold);
    f.value = analysis::Aubio().new_fvec(1);
    f.peak = analysis::Aubio().new_fvec(1);
    f.correction = method.correction;
    aubio_->functions.push_back(f);
  }
  // aubio's estimate of how far a detection lags its sound: 4.3 steps.
  delayFrames_ = static_cast<std::size_t>(4.3 * settings.hopSize);
  minIoiFrames_ = static_cast<std::size_t>(std::lround(settings.minIoiSeconds * sampleRate));
}

OnsetDetector::~OnsetDetector() = default;

void OnsetDetector::Process(const float* samples, std::size_t count, std::vector<double>& onsets) {
  const std::size_t hop = static_cast<std::size_t>(settings_.hopSize);
  pending_.insert(pending_.end(), samples, samples + count);
  fed_ += count;
  std::size_t used = 0;
  for (; used + hop <= pending_.size(); used += hop) {
    std::copy_n(pending_.data() + used, hop, aubio_->in->data);
    analysis::Aubio().aubio_pvoc_do(aubio_->phaseVocoder, aubio_->in, aubio_->spectrum);
    const bool silent = analysis::Aubio().aubio_silence_detection(aubio_->in, settings_.silenceDb) == 1;
    // The earliest of the functions' onsets in this step stands for them all;
    // one closer than the shortest gap to the last onset is the same sound.
    double earliest = -1.0;
    for (Aubio::Function& f : aubio_->functions) {
      cvec_t* heard = aubio_->spectrum;
      if (f.band != nullptr) {
        std::copy_n(aubio_->spectrum->norm + f.fromBin, f.band->length, f.band->norm);
        std::copy_n(aubio_->spectrum->phas + f.fromBin, f.band->length, f.band->phas);
        heard = f.band;
      }
      if (f.whitening != nullptr) {
        analysis::Aubio().cvec_copy(heard, f.whitened);
        analysis::Aubio().aubio_spectral_whitening_do(f.whitening, f.whitened);
        heard = f.whitened;
      }
      analysis::Aubio().aubio_specdesc_do(f.descriptor, heard, f.value);
      analysis::Aubio().aubio_peakpicker_do(f.picker, f.value, f.peak);
      const double position = f.peak->data[0];
      if (position <= 0.0 || silent) continue;
      const std::size_t onset = aubio_->frames + static_cast<std::size_t>(std::lround(position * settings_.hopSize));
      if (f.any && onset <= f.lastOnset + minIoiFrames_) continue;
      f.lastOnset = onset;
      f.any = true;
      double seconds = (static_cast<double>(onset) - static_cast<double>(delayFrames_)) / sampleRate_ + f.correction +
                       settings_.timingCorrectionSeconds;
      if (earliest < 0.0 || seconds < earliest) earliest = seconds;
    }
    aubio_->frames += hop;
    if (earliest < 0.0) continue;
    earliest = std::max(earliest, 0.0);
    if (onsets.empty() || earliest - onsets.back() >= settings_.minIoiSeconds) {
      onsets.push_back(earliest);
    } else if (earliest < onsets.back()) {
      onsets.back() = earliest;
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

namespace {

// Feeds frames [from, to) of `clip` to `detector` in pieces.
void Feed(OnsetDetector& detector, const AudioClip& clip, std::size_t from, std::size_t to, std::vector<double>& onsets) {
  constexpr std::size_t kPiece = 1 << 15;
  for (std::size_t at = from; at < to; at += kPiece) {
    std::vector<float> mono = MonoSamples(clip, at, std::min(to, at + kPiece));
    detector.Process(mono.data(), mono.size(), onsets);
  }
}

// Joins onsets of neighbouring pieces: one closer than the shortest gap to
// the one before is the same sound, and the earlier time stands.
void Append(std::vector<double>& onsets, const std::vector<double>& more, double minIoi) {
  for (double t : more) {
    if (onsets.empty() || t - onsets.back() >= minIoi) onsets.push_back(t);
  }
}

}  // namespace

std::vector<double> DetectOnsetsIn(const AudioClip& clip, const OnsetSettings& settings, std::size_t fromFrame,
                                   std::size_t toFrame, int threads, const std::atomic<bool>* cancel) {
  toFrame = std::min(toFrame, clip.Samples());
  std::vector<double> onsets;
  if (fromFrame >= toFrame) return onsets;
  const double rate = clip.Frequency();
  const std::size_t warmUp = static_cast<std::size_t>(kWarmUpSeconds * rate);
  const std::size_t tail = static_cast<std::size_t>(kTailSeconds * rate);
  const std::size_t minPiece = static_cast<std::size_t>(kMinPieceSeconds * rate);
  const std::size_t length = toFrame - fromFrame;
  const std::size_t pieces =
      std::clamp<std::size_t>(length / std::max<std::size_t>(1, minPiece), 1, static_cast<std::size_t>(std::max(1, threads)));
  std::vector<std::vector<double>> found(pieces);
  auto analyse = [&](std::size_t p) {
    const std::size_t start = fromFrame + length * p / pieces;
    const std::size_t end = fromFrame + length * (p + 1) / pieces;
    // Fed from a little before the piece (the detector settles on what it
    // hears) to a little after (an onset is told a few steps after it starts).
    // On the same step grid as one detector from the clip's start would be.
    const std::size_t hop = static_cast<std::size_t>(settings.hopSize);
    const std::size_t feedFrom = (start > warmUp ? start - warmUp : 0) / hop * hop;
    const std::size_t feedTo = std::min(clip.Samples(), end + tail);
    OnsetDetector detector(settings, clip.Frequency());
    std::vector<double> local;
    for (std::size_t at = feedFrom; at < feedTo && !(cancel && cancel->load()); at += 1 << 15) {
      Feed(detector, clip, at, std::min(feedTo, at + (1 << 15)), local);
    }
    const double offset = static_cast<double>(feedFrom) / rate;
    for (double t : local) {
      double absolute = t + offset;
      if (absolute >= start / rate && absolute < end / rate) found[p].push_back(absolute);
    }
  };
  std::vector<std::thread> workers;
  for (std::size_t p = 1; p < pieces; ++p) workers.emplace_back(analyse, p);
  analyse(0);
  for (std::thread& worker : workers) worker.join();
  for (const std::vector<double>& piece : found) Append(onsets, piece, settings.minIoiSeconds);
  return onsets;
}

std::vector<double> DetectOnsets(const AudioClip& clip, const OnsetSettings& settings) {
  return DetectOnsetsIn(clip, settings, 0, clip.Samples(), DefaultAnalysisThreads());
}

int DefaultAnalysisThreads() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)); }

}  // namespace engine
