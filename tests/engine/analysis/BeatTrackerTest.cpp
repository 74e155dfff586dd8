// The beat grid of a song without a score: a first estimate (aubio's), fitted to
// the whole song's onsets, gives the tempo within 0.1 BPM and the beats
// within 10 ms, also when the estimate is fast or half a beat off, when
// the off-beats are busier than the beats and when the kicks fall off the beat.
// The sections of such a song start where its audio changes, on its beats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/analysis/BeatTracker.h"
#include "support/ClickTrack.h"

namespace {

constexpr double kBpm = 123.4;
constexpr double kOffset = 0.317;
constexpr double kSeconds = 60.0;

// A groove at 123.4 BPM from 0.317 s: a loud onset on every beat, a softer
// one on every "and" and on the last sixteenth of every beat; each onset up
// to 3 ms early or late, as a detector hears them.
struct Groove {
  std::vector<double> onsets, strengths;
};

Groove MakeGroove() {
  const double beat = 60.0 / kBpm;
  Groove g;
  for (int k = 0; kOffset + k * beat < kSeconds - 0.5; ++k) {
    const double t = kOffset + k * beat;
    g.onsets.push_back(t + 0.003 * std::sin(k * 2.1));
    g.strengths.push_back(1.0);
    g.onsets.push_back(t + beat / 2 + 0.003 * std::cos(k * 1.3));
    g.strengths.push_back(0.4);
    g.onsets.push_back(t + beat * 0.75 - 0.002);
    g.strengths.push_back(0.3);
  }
  return g;
}

std::vector<double> Grid(double bpm, double offset) {
  std::vector<double> beats;
  for (double t = offset; t < kSeconds; t += 60.0 / bpm) beats.push_back(t);
  return beats;
}

void ExpectOnTheGroovesBeats(const std::vector<double>& beats, const std::string& name) {
  ASSERT_GT(beats.size(), 100u) << name;
  const double period = (beats.back() - beats.front()) / static_cast<double>(beats.size() - 1);
  EXPECT_NEAR(60.0 / period, kBpm, 0.1) << name;
  const double beat = 60.0 / kBpm;
  for (double t : beats) {
    const double k = std::round((t - kOffset) / beat);
    ASSERT_NEAR(t, kOffset + k * beat, 0.010) << name << " beat at " << t;
  }
  EXPECT_NEAR(beats.front(), kOffset, 0.010) << name;
}

TEST(BeatTracker, TheGridFitsTheWholeSongsOnsetsFromAnyNearEstimate) {
  const Groove groove = MakeGroove();
  const std::vector<double>& onsets = groove.onsets;
  struct Case {
    const char* name;
    std::vector<double> estimate;
  };
  const Case cases[] = {
      {"1.3 % fast", Grid(kBpm * 1.013, kOffset + 0.05)},
      {"half a beat off", Grid(kBpm, kOffset + 30.0 / kBpm)},
      {"2 % slow and late", Grid(kBpm * 0.98, kOffset + 0.1)},
  };
  for (const Case& c : cases) {
    ExpectOnTheGroovesBeats(engine::FitBeatGrid(c.estimate, onsets, groove.strengths, kSeconds), c.name);
  }
  // Without strengths the busiest sixteenth could be taken for the beat; the
  // estimate settles which one it is.
  ExpectOnTheGroovesBeats(engine::FitBeatGrid(Grid(kBpm * 1.01, kOffset + 0.02), onsets, {}, kSeconds), "no strengths");
}

TEST(BeatTracker, SyncopatedKicksLeaveTheBeatOnTheDownbeat) {
  // Each four-beat bar: kicks on 1, the "and" of 2 and the "and" of 3, a snare
  // on 3, hats on every eighth, the bass with the kicks on 1 and the "and" of
  // 3, the chord changing on 1. The off-beat sixteenth holds more strength
  // over the bar than the beat's, and the estimate is half a beat off.
  const double beat = 60.0 / kBpm, sixteenth = beat / 4;
  std::vector<double> onsets, strengths;
  for (int bar = 0; kOffset + (bar + 1) * 4 * beat < kSeconds; ++bar) {
    for (int place = 0; place < 16; place += 2) {
      double strength = 0.3;  // hat
      if (place == 0 || place == 6 || place == 10) strength += 2.0;  // kick
      if (place == 0 || place == 10) strength += 0.6;  // bass
      if (place == 0) strength += 0.5;  // chord
      if (place == 8) strength += 1.0;  // snare
      onsets.push_back(kOffset + (bar * 16 + place) * sixteenth + 0.002 * std::sin(bar * 0.7 + place));
      strengths.push_back(strength);
    }
  }
  ExpectOnTheGroovesBeats(engine::FitBeatGrid(Grid(kBpm, kOffset + beat / 2), onsets, strengths, kSeconds),
                          "kicks on the and of two and three");
}

TEST(BeatTracker, OnsetStrengthsRiseWithTheClicksAndNotInSilence) {
  engine::ClipPtr clip = testing_support::ClickClip({1.0, 2.0}, 3.0);
  const std::vector<double> strengths = engine::OnsetStrengths(*clip, {1.0, 1.5, 2.0});
  ASSERT_EQ(strengths.size(), 3u);
  EXPECT_GT(strengths[0], 0.01);
  EXPECT_EQ(strengths[1], 0.0);
  EXPECT_GT(strengths[2], 0.01);
}

// A song at 120 BPM (a bar every 2 s) made of sections of `bars` bars each:
// a quiet one has a soft 1500 Hz burst on every beat; a loud one adds a
// 60 Hz kick on every beat and a bright burst on every eighth. Its onsets
// are returned in `onsets`.
struct Part {
  int bars;
  bool loud;
};

engine::ClipPtr SectionSong(const std::vector<Part>& parts, std::vector<double>& onsets) {
  constexpr int kRate = 44100;
  constexpr double kBeat = 0.5;
  int bars = 0;
  for (const Part& p : parts) bars += p.bars;
  const double seconds = bars * 4 * kBeat + 1.0;
  std::vector<float> samples(static_cast<std::size_t>(seconds * kRate), 0.0f);
  auto burst = [&](double at, double hz, double gain, double decay) {
    const auto start = static_cast<std::size_t>(at * kRate);
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.12 * kRate) && start + i < samples.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      samples[start + i] += static_cast<float>(gain * std::exp(-t * decay) * std::sin(2.0 * M_PI * hz * t));
    }
  };
  double at = 0.5;
  for (const Part& p : parts) {
    for (int eighth = 0; eighth < p.bars * 8; ++eighth, at += kBeat / 2) {
      const bool onBeat = eighth % 2 == 0;
      if (onBeat) burst(at, 1500.0, 0.08, 60.0);
      if (p.loud && onBeat) burst(at, 60.0, 0.6, 25.0);
      if (p.loud) burst(at, 7000.0, 0.15, 90.0);
      if (onBeat || p.loud) onsets.push_back(at);
    }
  }
  return engine::AudioClip::FromFloat("sections", 1, kRate, std::move(samples));
}

std::vector<double> Beats(double from, int count, double beat) {
  std::vector<double> beats;
  for (int k = 0; k < count; ++k) beats.push_back(from + k * beat);
  return beats;
}

TEST(BeatTracker, SectionsStartWhereTheMusicChangesOnItsBeats) {
  struct Case {
    const char* name;
    std::vector<Part> parts;
    std::vector<double> starts;  // seconds
  };
  // The song starts at 0.5 s with a bar every 2 s.
  const Case cases[] = {
      {"quiet, loud, quiet", {{8, false}, {8, true}, {8, false}}, {16.5, 32.5}},
      {"a short loud part of two bars", {{6, false}, {2, true}, {8, false}}, {12.5, 16.5}},
      {"one part throughout", {{16, true}}, {}},
  };
  for (const Case& c : cases) {
    std::vector<double> onsets;
    engine::ClipPtr clip = SectionSong(c.parts, onsets);
    int bars = 0;
    for (const Part& p : c.parts) bars += p.bars;
    const std::vector<double> starts = engine::FindSections(*clip, Beats(0.5, bars * 4 + 1, 0.5), onsets, 4);
    ASSERT_EQ(starts.size(), c.starts.size()) << c.name;
    for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(starts[i], c.starts[i], 1e-9) << c.name << " " << i;
  }
}

TEST(BeatTracker, TooFewBarsForSections) {
  std::vector<double> onsets;
  engine::ClipPtr clip = SectionSong({{4, false}, {3, true}}, onsets);
  EXPECT_TRUE(engine::FindSections(*clip, Beats(0.5, 29, 0.5), onsets, 4).empty());
  EXPECT_TRUE(engine::FindSections(*clip, {}, onsets, 4).empty());
}

TEST(BeatTracker, TooLittleToFitLeavesTheEstimate) {
  const std::vector<double> estimate = Grid(120.0, 0.5);
  EXPECT_EQ(engine::FitBeatGrid(estimate, {1.0, 2.0, 3.0}, {}, kSeconds), estimate);
  EXPECT_EQ(engine::FitBeatGrid({}, MakeGroove().onsets, {}, kSeconds), std::vector<double>{});
}

}  // namespace
