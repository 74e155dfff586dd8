// The beat grid of a song without a score: a first estimate (aubio's), fitted to
// the whole song's onsets, gives the tempo within 0.1 BPM and the beats
// within 10 ms, also when the estimate is fast or half a beat off, when
// the off-beats are busier than the beats and when the kicks fall off the beat.
#include <gtest/gtest.h>

#include <cmath>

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

TEST(BeatTracker, TooLittleToFitLeavesTheEstimate) {
  const std::vector<double> estimate = Grid(120.0, 0.5);
  EXPECT_EQ(engine::FitBeatGrid(estimate, {1.0, 2.0, 3.0}, {}, kSeconds), estimate);
  EXPECT_EQ(engine::FitBeatGrid({}, MakeGroove().onsets, {}, kSeconds), std::vector<double>{});
}

}  // namespace
