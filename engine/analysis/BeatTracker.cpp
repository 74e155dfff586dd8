#include "engine/analysis/BeatTracker.h"

#include <algorithm>
#include <array>
#include <cmath>

// The analysis library's table names its peak picker, part of the interface
// aubio calls unstable.
#define AUBIO_UNSTABLE 1
#include <aubio/aubio.h>

#include "engine/analysis/AubioLibrary.h"

#include "engine/analysis/OnsetDetector.h"

namespace engine {

std::vector<double> TrackBeats(const AudioClip& clip) {
  constexpr uint_t kWindow = 1024;
  constexpr uint_t kHop = 512;
  std::vector<double> beats;
  if (clip.Frequency() <= 0 || clip.Samples() == 0) return beats;
  aubio_tempo_t* tempo = analysis::Aubio().new_aubio_tempo("default", kWindow, kHop, static_cast<uint_t>(clip.Frequency()));
  if (tempo == nullptr) return beats;
  fvec_t* in = analysis::Aubio().new_fvec(kHop);
  fvec_t* out = analysis::Aubio().new_fvec(1);
  std::vector<float> mono = MonoSamples(clip, 0, clip.Samples());
  for (std::size_t at = 0; at + kHop <= mono.size(); at += kHop) {
    std::copy_n(mono.data() + at, kHop, in->data);
    analysis::Aubio().aubio_tempo_do(tempo, in, out);
    if (out->data[0] != 0.0f) {
      double t = static_cast<double>(analysis::Aubio().aubio_tempo_get_last_s(tempo));
      if (t >= 0.0 && (beats.empty() || t > beats.back())) beats.push_back(t);
    }
  }
  analysis::Aubio().del_fvec(in);
  analysis::Aubio().del_fvec(out);
  analysis::Aubio().del_aubio_tempo(tempo);
  return beats;
}

namespace {

// Two one-pole low-passes at `hz` over `signal`, in place.
void LowPass(std::vector<float>& signal, double hz, double rate) {
  const float keep = static_cast<float>(std::exp(-2.0 * 3.141592653589793 * hz / rate));
  for (int pass = 0; pass < 2; ++pass) {
    float y = 0.0f;
    for (float& x : signal) x = y = keep * y + (1.0f - keep) * x;
  }
}

// How many onsets sit on a grid of spacing `step` at its best phase, and
// that phase: each onset's phase goes into 1 ms bins, and the bins are summed
// under a Gaussian of 12 ms, so that an onset counts fully on the grid and
// fades out within 30 ms of it.
struct Comb {
  double score = 0.0;
  double phase = 0.0;
};

constexpr double kBin = 0.001, kSigma = 0.012;
// The comb's weight over one step: what one onset at a random phase scores.
constexpr double kCombWidth = kSigma * 2.5066282746310002;
// A beat other than aubio's must hold this much more of the onsets.
constexpr double kClearlyBetter = 0.1;

Comb BestPhase(const std::vector<double>& onsets, double step) {
  const auto bins = static_cast<std::size_t>(std::max(1.0, std::round(step / kBin)));
  std::vector<double> histogram(bins, 0.0);
  for (double t : onsets) {
    double phase = std::fmod(t, step);
    if (phase < 0.0) phase += step;
    histogram[std::min(bins - 1, static_cast<std::size_t>(phase / step * static_cast<double>(bins)))] += 1.0;
  }
  const int reach = static_cast<int>(std::ceil(3.0 * kSigma / kBin));
  std::vector<double> kernel(static_cast<std::size_t>(2 * reach + 1));
  for (int d = -reach; d <= reach; ++d) {
    kernel[static_cast<std::size_t>(d + reach)] = std::exp(-0.5 * (d * kBin / kSigma) * (d * kBin / kSigma));
  }
  Comb best;
  for (std::size_t i = 0; i < bins; ++i) {
    double score = 0.0;
    for (int d = -reach; d <= reach; ++d) {
      const auto at = (static_cast<long>(i) + d + static_cast<long>(bins) * 4) % static_cast<long>(bins);
      score += histogram[static_cast<std::size_t>(at)] * kernel[static_cast<std::size_t>(d + reach)];
    }
    if (score > best.score) {
      best.score = score;
      best.phase = (static_cast<double>(i) + 0.5) * step / static_cast<double>(bins);
    }
  }
  return best;
}

// Least squares over the onsets within `near` of a grid point: t = phase + k * step.
bool Regress(const std::vector<double>& onsets, double near, double& step, double& phase) {
  double n = 0, sk = 0, st = 0, skk = 0, skt = 0;
  for (double t : onsets) {
    const double k = std::round((t - phase) / step);
    if (std::abs(t - (phase + k * step)) > near) continue;
    n += 1;
    sk += k;
    st += t;
    skk += k * k;
    skt += k * t;
  }
  const double d = n * skk - sk * sk;
  if (n < 8 || std::abs(d) < 1e-9) return false;
  step = (n * skt - sk * st) / d;
  phase = (st - step * sk) / n;
  return true;
}

}  // namespace

std::vector<double> FitBeatGrid(const std::vector<double>& estimate, const std::vector<double>& onsets,
                                const std::vector<double>& strengths, double duration) {
  if (estimate.size() < 4 || onsets.size() < 16) return estimate;
  std::vector<double> intervals;
  for (std::size_t i = 1; i < estimate.size(); ++i) intervals.push_back(estimate[i] - estimate[i - 1]);
  std::nth_element(intervals.begin(), intervals.begin() + static_cast<std::ptrdiff_t>(intervals.size() / 2), intervals.end());
  const double first = intervals[intervals.size() / 2];
  if (first <= 0.05) return estimate;

  // The sixteenth grid that holds the most onsets, its spacing within 4 % of a
  // quarter of the estimate's beat: every sub-beat onset counts, so a song
  // whose beats are quiet and whose off-beats are busy still shows its grid.
  // aubio may take a beat of another length for the beat (five sixths of it,
  // two thirds, half...); those are tried too, and win when clearly more of
  // the onsets sit on them than would by chance.
  constexpr int kParts = 4;
  double step = first / kParts, phase = 0.0, bestScore = -1e9;
  for (double ratio : {1.0, 6.0 / 5.0, 5.0 / 6.0, 4.0 / 3.0, 3.0 / 4.0, 3.0 / 2.0, 2.0 / 3.0, 2.0, 0.5}) {
    const double beat = first / ratio;
    if (beat < 0.25 || beat > 2.0) continue;
    double ratioStep = 0.0, ratioPhase = 0.0, ratioScore = -1e9;
    for (int i = -40; i <= 40; ++i) {
      const double candidate = beat * (1.0 + i * 0.001) / kParts;
      const Comb comb = BestPhase(onsets, candidate);
      // Against what onsets at random phases would score on this grid.
      const double n = static_cast<double>(onsets.size());
      const double chance = n * std::min(1.0, kCombWidth / candidate);
      const double score = (comb.score - chance) / std::max(1e-9, n - chance);
      if (score > ratioScore) {
        ratioScore = score;
        ratioStep = candidate;
        ratioPhase = comb.phase;
      }
    }
    if (ratio == 1.0 ? ratioScore > bestScore : ratioScore > bestScore + kClearlyBetter) {
      bestScore = ratioScore;
      step = ratioStep;
      phase = ratioPhase;
    }
  }
  for (double near : {0.03, 0.02, 0.015}) {
    if (!Regress(onsets, near, step, phase)) break;
  }
  const double period = step * kParts;

  // Which of the four sixteenths is the beat: the one that holds the bar's
  // strongest place, of near ties the one nearest the estimate's beats. The
  // onsets' strengths are summed at each of the sixteen places of a four-beat
  // bar; the downbeat, where the kick, the bass and the chords change
  // together, is the strongest, also where kicks fall on the "and" of a beat
  // and so make an off-beat sixteenth the stronger over the whole bar.
  auto strength = [&](std::size_t i) { return i < strengths.size() ? strengths[i] : 1.0; };
  constexpr int kBar = 4 * kParts;
  double place[kBar] = {};
  for (std::size_t i = 0; i < onsets.size(); ++i) {
    const double k = std::round((onsets[i] - phase) / step);
    if (std::abs(onsets[i] - (phase + k * step)) > 0.02) continue;
    place[((static_cast<long>(k) % kBar) + kBar) % kBar] += strength(i);
  }
  double slotScore[kParts] = {};
  for (int p = 0; p < kBar; ++p) slotScore[p % kParts] = std::max(slotScore[p % kParts], place[p]);
  auto estimateDistance = [&](int slot) {
    double sum = 0.0;
    for (double b : estimate) {
      const double k = std::round((b - phase - slot * step) / period);
      sum += std::abs(b - (phase + slot * step + k * period));
    }
    return sum;
  };
  int slot = 0;
  for (int j = 1; j < kParts; ++j) {
    const double best = slotScore[slot];
    if (slotScore[j] > 1.1 * best || (slotScore[j] >= best / 1.1 && estimateDistance(j) < estimateDistance(slot))) {
      slot = j;
    }
  }
  phase += slot * step;

  double start = phase + std::ceil((onsets.front() - 0.03 - phase) / period) * period;
  std::vector<double> beats;
  for (int k = 0; start + k * period <= duration + 1e-9; ++k) beats.push_back(start + k * period);
  return beats;
}

std::vector<double> OnsetStrengths(const AudioClip& clip, const std::vector<double>& onsets) {
  constexpr double kWindow = 0.025;
  const double rate = clip.Frequency();
  if (rate <= 0 || onsets.empty()) return std::vector<double>(onsets.size(), 0.0);
  const std::vector<float> mono = MonoSamples(clip, 0, clip.Samples());
  // The low end alone (two one-pole low-passes at 150 Hz), where kicks and bass are.
  std::vector<float> low = mono;
  LowPass(low, 150.0, rate);
  auto rises = [&](const std::vector<float>& signal) {
    auto rms = [&](double from, double to) {
      const auto a = static_cast<std::size_t>(std::clamp(from * rate, 0.0, static_cast<double>(signal.size())));
      const auto b = static_cast<std::size_t>(std::clamp(to * rate, 0.0, static_cast<double>(signal.size())));
      double sum = 0.0;
      for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(signal[i]) * signal[i];
      return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
    };
    std::vector<double> out;
    for (double t : onsets) out.push_back(std::max(0.0, rms(t, t + kWindow) - rms(t - kWindow, t)));
    // Against the loud end of the song's rises, so both bands weigh alike.
    std::vector<double> sorted = out;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() * 9 / 10), sorted.end());
    const double loud = sorted[sorted.size() * 9 / 10];
    if (loud > 0.0) {
      for (double& x : out) x /= loud;
    }
    return out;
  };
  std::vector<double> strengths = rises(mono);
  const std::vector<double> lows = rises(low);
  for (std::size_t i = 0; i < strengths.size(); ++i) strengths[i] += lows[i];
  return strengths;
}

std::vector<double> FindSections(const AudioClip& clip, const std::vector<double>& beats,
                                 const std::vector<double>& onsets, int beatsPerBar) {
  const double rate = clip.Frequency();
  const int perBar = std::max(1, beatsPerBar);
  const int window = 2 * perBar;  // beats each side of a start
  std::vector<double> starts;
  if (rate <= 0 || beats.size() < static_cast<std::size_t>(8 * perBar) + 1) return starts;
  const std::vector<float> mono = MonoSamples(clip, 0, clip.Samples());
  std::vector<float> low = mono, belowHigh = mono;
  LowPass(low, 150.0, rate);
  LowPass(belowHigh, 3000.0, rate);

  // One row of features a beat: loudness (dB) of the whole band, the low end
  // and the high end, and the onsets in the beat.
  constexpr std::size_t kFeatures = 4;
  const std::size_t n = beats.size() - 1;
  std::vector<std::array<double, kFeatures>> rows(n);
  std::size_t next = 0;
  for (std::size_t b = 0; b < n; ++b) {
    const auto from = static_cast<std::size_t>(std::clamp(beats[b] * rate, 0.0, static_cast<double>(mono.size())));
    const auto to = static_cast<std::size_t>(std::clamp(beats[b + 1] * rate, 0.0, static_cast<double>(mono.size())));
    double whole = 0.0, lows = 0.0, highs = 0.0;
    for (std::size_t i = from; i < to; ++i) {
      const double high = static_cast<double>(mono[i]) - belowHigh[i];
      whole += static_cast<double>(mono[i]) * mono[i];
      lows += static_cast<double>(low[i]) * low[i];
      highs += high * high;
    }
    const double count = std::max<std::size_t>(1, to - from);
    auto db = [&](double sum) { return 10.0 * std::log10(sum / count + 1e-10); };
    while (next < onsets.size() && onsets[next] < beats[b]) ++next;
    std::size_t hits = 0;
    for (std::size_t o = next; o < onsets.size() && onsets[o] < beats[b + 1]; ++o) ++hits;
    rows[b] = {db(whole), db(lows), db(highs), static_cast<double>(hits)};
  }
  // Each feature against its spread over the song; one that never changes is left out.
  for (std::size_t f = 0; f < kFeatures; ++f) {
    double mean = 0.0, square = 0.0;
    for (const auto& row : rows) mean += row[f];
    mean /= static_cast<double>(n);
    for (const auto& row : rows) square += (row[f] - mean) * (row[f] - mean);
    const double spread = std::sqrt(square / static_cast<double>(n));
    for (auto& row : rows) row[f] = spread > 1e-9 ? (row[f] - mean) / spread : 0.0;
  }
  // How much the two bars after each beat differ from the two bars before it.
  std::vector<double> change(n + 1, 0.0);
  for (std::size_t b = static_cast<std::size_t>(window); b + static_cast<std::size_t>(window) <= n; ++b) {
    double distance = 0.0;
    for (std::size_t f = 0; f < kFeatures; ++f) {
      double before = 0.0, after = 0.0;
      for (int k = 0; k < window; ++k) {
        before += rows[b - 1 - static_cast<std::size_t>(k)][f];
        after += rows[b + static_cast<std::size_t>(k)][f];
      }
      const double d = (after - before) / window;
      distance += d * d;
    }
    change[b] = std::sqrt(distance);
  }
  // Starts where the change is the largest within less than two bars either
  // side (a part two bars long keeps both its ends), the earlier of equal ones.
  const std::size_t reach = static_cast<std::size_t>(window) - 1;
  for (std::size_t b = static_cast<std::size_t>(window); b + static_cast<std::size_t>(window) <= n; ++b) {
    if (change[b] < kSectionChange) continue;
    bool largest = true;
    for (std::size_t c = b - reach; c <= std::min(n, b + reach) && largest; ++c) {
      if (c != b && (change[c] > change[b] || (change[c] == change[b] && c < b))) largest = false;
    }
    if (largest) starts.push_back(beats[b]);
  }
  return starts;
}

}  // namespace engine
