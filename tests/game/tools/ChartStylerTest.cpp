// The chart styler: raw onsets become blocks on the beat grid, never closer
// than the playable gap, with kinds placed by the music and positions that
// steer the player and stay reachable; the playability check catches each fault.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "tools/chart/ChartStyler.h"

namespace {

// A 60 s song at 120 BPM: every eighth has an onset (jittered by up to 15 ms),
// some onsets fall between the grid's points, sections every 16 s, an accent
// on the first beat of every bar.
ChartMusic EighthsAt120() {
  ChartMusic music;
  music.duration = 60.0;
  for (double t = 0.5; t < 60.0; t += 0.5) music.beats.push_back(t);
  int k = 0;
  for (double t = 0.5; t < 59.9; t += 0.25, ++k) music.onsets.push_back(t + 0.015 * std::sin(k * 1.7));
  for (double t = 0.62; t < 59.0; t += 3.1) music.onsets.push_back(t);  // off the grid
  std::sort(music.onsets.begin(), music.onsets.end());
  music.sections = {0.5, 16.5, 32.5, 48.5};
  for (double t = 0.5; t < 60.0; t += 2.0) music.accents.push_back(t);
  music.seed = 1009;
  return music;
}

bool OnGrid(double t, const std::vector<double>& beats) {
  for (std::size_t i = 0; i + 1 < beats.size(); ++i) {
    if (std::abs(t - beats[i]) < 1e-3 || std::abs(t - (beats[i] + beats[i + 1]) / 2) < 1e-3) return true;
  }
  return !beats.empty() && std::abs(t - beats.back()) < 1e-3;
}

TEST(ChartStyler, OnsetsBecomePlayableBlocksOnTheBeatGrid) {
  ChartMusic music = EighthsAt120();
  std::vector<SongConfig> chart = StyleChart(music);
  EXPECT_EQ(ChartProblems(chart), std::vector<std::string>{});
  ASSERT_GT(chart.size(), 100u);  // eighths at 120 BPM thin to about two blocks a second
  std::map<int, int> kinds;
  std::set<float> positions;
  for (std::size_t i = 1; i < chart.size(); ++i) {
    EXPECT_TRUE(OnGrid(chart[i].time, music.beats)) << "entry " << chart[i].id << " at " << chart[i].time;
    ++kinds[chart[i].type];
    positions.insert(chart[i].posx);
  }
  // A long block opens each section after the first.
  for (double start : {16.5, 32.5, 48.5}) {
    auto it = std::find_if(chart.begin(), chart.end(), [&](const SongConfig& e) { return e.time >= start - 0.06; });
    ASSERT_NE(it, chart.end());
    EXPECT_EQ(it->type, 22) << "section at " << start;
  }
  EXPECT_EQ(kinds[22], 3);
  EXPECT_GT(kinds[12], 5);
  EXPECT_GT(kinds[31], 0);
  EXPECT_GT(kinds[41] + kinds[42] + kinds[43], 0);
  EXPECT_GT(kinds[11], kinds[12] + kinds[31]);
  // The player is made to steer both ways.
  EXPECT_GE(positions.size(), 5u);
  EXPECT_LT(*positions.begin(), -0.9f);
  EXPECT_GT(*positions.rbegin(), 0.9f);
}

TEST(ChartStyler, TheSameSongStylesTheSameAndAnotherSeedStylesOtherwise) {
  ChartMusic music = EighthsAt120();
  std::vector<SongConfig> a = StyleChart(music), b = StyleChart(music);
  music.seed = 2130;
  std::vector<SongConfig> c = StyleChart(music);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(a.size(), c.size());
  int samePosx = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].time, b[i].time);
    EXPECT_EQ(a[i].posx, b[i].posx);
    EXPECT_EQ(a[i].type, b[i].type);
    samePosx += a[i].posx == c[i].posx;
  }
  EXPECT_LT(samePosx, static_cast<int>(a.size()));
}

TEST(ChartStyler, DenseOrGridlessOnsetsKeepTheMinimumGap) {
  struct Case {
    const char* name;
    double bpm;  // 0: no beat grid at all
  };
  for (const Case& c : {Case{"170 BPM", 170.0}, Case{"90 BPM", 90.0}, Case{"no beats", 0.0}}) {
    ChartMusic music;
    music.duration = 30.0;
    if (c.bpm > 0) {
      for (double t = 0.3; t < 30.0; t += 60.0 / c.bpm) music.beats.push_back(t);
    }
    for (double t = 0.05; t < 30.0; t += 0.05) music.onsets.push_back(t);
    std::vector<SongConfig> chart = StyleChart(music);
    EXPECT_EQ(ChartProblems(chart), std::vector<std::string>{}) << c.name;
    EXPECT_GT(chart.size(), 30u) << c.name;
  }
  EXPECT_EQ(StyleChart(ChartMusic{}).size(), 1u);
}

TEST(ChartProblems, EachUnplayableFaultIsFound) {
  const SongConfig first{1, 0.0f, 11, 0.0f, 0};
  struct Case {
    const char* name;
    std::vector<SongConfig> chart;
    std::string problem;  // the start of the one problem expected
  };
  const Case cases[] = {
      {"gap below the minimum", {first, {2, 1.0f, 11, 0, 0}, {3, 1.2f, 11, 0, 0}}, "entry 3: gap"},
      {"a kind the game does not know", {first, {2, 1.0f, 99, 0, 0}}, "entry 2: unknown type 99"},
      {"too far out", {first, {2, 1.0f, 11, 2.75f, 0}}, "entry 2: posx 2.75 too far out"},
      {"a move too fast", {first, {2, 1.0f, 11, -2, 0}, {3, 1.3f, 11, 2, 0}}, "entry 3: a move of 4"},
      {"a moving block out of reach",
       {first, {2, 1.0f, 11, 2.5f, 0}, {3, 1.3f, 31, 0, 1}}, "entry 3: a move of 4.5"},
      {"a moving block without speed", {first, {2, 1.0f, 31, 0, 0}}, "entry 2: moving speed 0"},
      {"an obstacle off the track", {first, {2, 1.0f, 41, -2, 0}}, "entry 2: obstacle off the track"},
      {"ids that skip", {first, {3, 1.0f, 11, 0, 0}}, "entry 2: id 3"},
      {"a first entry that is not the fixed one", {{1, 0.0f, 12, 0, 0}}, "the first entry"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems = ChartProblems(c.chart);
    ASSERT_EQ(problems.size(), 1u) << c.name << ": " << testing::PrintToString(problems);
    EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << c.name << ": " << problems[0];
  }
  // At the limits: a gap of exactly the minimum, a 2-unit move in 0.25 s, a
  // moving block between centred neighbours, an inward obstacle pair at 1.5.
  EXPECT_EQ(ChartProblems({first, {2, 0.25f, 11, 0, 0}, {3, 0.5f, 31, 0, 2}, {4, 0.75f, 43, 0, 0},
                           {5, 1.0f, 43, 1.5f, 0}, {6, 1.25f, 42, -0.5f, 0}}),
            std::vector<std::string>{});
}

}  // namespace
