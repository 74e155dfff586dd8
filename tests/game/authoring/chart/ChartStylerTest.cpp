// The chart styler: blocks on the music's salient onsets, as thick as each
// section's music, at the density and steering of the level, a returning
// section charted alike, every chart playable; the chart figures the check
// prints; the playability check catches each fault.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "authoring/chart/ChartMeasures.h"
#include "authoring/chart/ChartStyler.h"

namespace {

// A small score: sections of bars at one tempo, each filled by the parts it names.
struct FixtureSection {
  int bars = 8;
  std::string parts;  // any of: kick snare hats (eighths) ticks (sixteenths) lead sync pad
  int variant = 0;    // changes the lead's melody
};

ChartNote Note(double t, const char* track, const char* kind, int note, int velocity = 100) {
  ChartNote n;
  n.time = t;
  n.track = track;
  n.kind = kind;
  n.note = note;
  n.velocity = velocity;
  return n;
}

ChartMusic FixtureSong(double bpm, const std::vector<FixtureSection>& sections, ChartLevel level) {
  ChartMusic music;
  music.level = level;
  music.seed = 7;
  const double beat = 60.0 / bpm, offset = 0.5;
  double t = offset;
  for (const FixtureSection& s : sections) {
    music.sections.push_back(t);
    const auto has = [&](const char* part) { return s.parts.find(part) != std::string::npos; };
    for (int b = 0; b < s.bars * 4; ++b, t += beat) {
      music.beats.push_back(t);
      if (has("kick") && b % 2 == 0) music.notes.push_back(Note(t, "drums", "drum", 36));
      if (has("snare") && b % 2 == 1) music.notes.push_back(Note(t, "drums", "drum", 38));
      if (has("hats")) {
        music.notes.push_back(Note(t, "drums", "drum", 42, 70));
        music.notes.push_back(Note(t + beat / 2, "drums", "drum", 42, 70));
      }
      if (has("ticks")) {
        for (int q = 0; q < 4; ++q) music.notes.push_back(Note(t + q * beat / 4, "ticks", "drum", 44, 60));
      }
      // The lead: a phrase of its own rhythm, one bar long, repeated.
      if (has("lead")) {
        const std::vector<double> rhythm = s.variant == 0 ? std::vector<double>{0.0, 1.5, 2.0, 3.0}
                                                          : std::vector<double>{0.0, 0.75, 2.5, 3.5};
        for (double at : rhythm) {
          if (std::floor(at) == b % 4) music.notes.push_back(Note(t + (at - std::floor(at)) * beat, "lead", "lead", 72));
        }
      }
      // Syncopation: bass stabs on the "and" of one and on three-and-a-quarter.
      if (has("sync") && b % 4 == 0) music.notes.push_back(Note(t + beat / 2, "bass", "bass", 40, 120));
      if (has("sync") && b % 4 == 2) music.notes.push_back(Note(t + beat * 1.25, "bass", "bass", 40, 120));
      if (has("pad") && b % 4 == 0) music.notes.push_back(Note(t + 0.002, "pad", "pad", 60, 70));
    }
  }
  music.beats.push_back(t);
  music.duration = t + 1.0;
  std::stable_sort(music.notes.begin(), music.notes.end(),
                   [](const ChartNote& a, const ChartNote& b) { return a.time < b.time; });
  for (const ChartNote& n : music.notes) music.onsets.push_back(n.time);
  return music;
}

int BlocksIn(const std::vector<SongConfig>& chart, double from, double to) {
  int n = 0;
  for (std::size_t i = 1; i < chart.size(); ++i) n += chart[i].time >= from && chart[i].time < to;
  return n;
}

// What every styled chart keeps, whatever its music: playable, every block on
// a note, gaps of 0.25 s to 3 s, no one gap length for most of them.
void ExpectStyled(const std::vector<SongConfig>& chart, const ChartMusic& music, const std::string& name) {
  EXPECT_EQ(ChartProblems(chart), std::vector<std::string>{}) << name;
  const ChartFigures f = MeasureChart(chart, music);
  EXPECT_EQ(f.onsetsHit, 1.0) << name;
  EXPECT_GE(f.shortestGap, 0.25 - 1e-4) << name;
  EXPECT_LE(f.longestGap, 3.0) << name;
  EXPECT_LE(f.commonestGapShare, 0.6) << name << "\n" << ChartFiguresText(f);
}

TEST(ChartStyler, FixtureSongsAreChartedByTheirMusic) {
  const double beat = 0.5;  // 120 BPM
  struct Case {
    const char* name;
    std::vector<FixtureSection> sections;
  };
  const Case cases[] = {
      {"a section with a rest",
       {{8, "kick snare hats lead"}, {4, "pad"}, {8, "kick snare hats lead"}}},
      {"a syncopated bar", {{8, "sync hats pad"}, {8, "kick snare sync lead hats"}}},
      {"a repeated chorus",
       {{8, "kick hats lead", 1}, {8, "kick snare hats lead sync"}, {8, "kick hats lead", 1},
        {8, "kick snare hats lead sync"}}},
  };
  for (const Case& c : cases) {
    for (ChartLevel level : {ChartLevel::Easy, ChartLevel::Normal, ChartLevel::Hard}) {
      const std::string name = std::string(c.name) + ", " + ChartLevelName(level);
      ChartMusic music = FixtureSong(120.0, c.sections, level);
      std::vector<SongConfig> chart = StyleChart(music);
      ASSERT_GT(chart.size(), 20u) << name;
      ExpectStyled(chart, music, name);
    }
  }

  // The rest: the player rests too, and still lands on the pad's chords.
  ChartMusic rest = FixtureSong(120.0, cases[0].sections, ChartLevel::Normal);
  std::vector<SongConfig> chart = StyleChart(rest);
  const double restStart = 0.5 + 32 * beat, restEnd = restStart + 16 * beat;
  const double busyRate = BlocksIn(chart, 0.5, restStart) / (restStart - 0.5);
  const double restRate = BlocksIn(chart, restStart + 0.01, restEnd) / (restEnd - restStart);
  EXPECT_GT(restRate, 0.0);
  EXPECT_LT(restRate, busyRate * 0.5);

  // The syncopation: blocks come off the beat where the bass stabs are.
  ChartMusic sync = FixtureSong(120.0, cases[1].sections, ChartLevel::Hard);
  chart = StyleChart(sync);
  int offBeat = 0;
  for (std::size_t i = 1; i < chart.size(); ++i) {
    const double inBeat = std::fmod(chart[i].time - 0.5 + 1e-4, beat);
    offBeat += inBeat > 0.01 && inBeat < beat - 0.01;
  }
  EXPECT_GE(offBeat, 8);

  // The chorus that returns returns with its pattern, kinds and positions too.
  ChartMusic chorus = FixtureSong(120.0, cases[2].sections, ChartLevel::Normal);
  chart = StyleChart(chorus);
  const double first = 0.5 + 32 * beat, second = 0.5 + 96 * beat, length = 32 * beat;
  std::vector<SongConfig> a, b;
  for (const SongConfig& e : chart) {
    if (e.time >= first + 1.0 && e.time < first + length) a.push_back(e);
    if (e.time >= second + 1.0 && e.time < second + length) b.push_back(e);
  }
  ASSERT_GT(a.size(), 10u);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].time - first, b[i].time - second, 1e-3) << "block " << i;
    EXPECT_EQ(a[i].posx, b[i].posx) << "block " << i;
  }
  EXPECT_EQ(MeasureChart(chart, chorus).repeatsAlike, 1.0) << ChartFiguresText(MeasureChart(chart, chorus));
}

TEST(ChartStyler, TheLevelSetsDensitySteeringAndHazards) {
  // At 120 BPM an easy gap is at least a beat, a normal one three sixteenths, a hard one an eighth.
  const std::vector<FixtureSection> sections = {{8, "kick hats pad"},
                                                {16, "kick snare ticks lead sync"},
                                                {8, "kick hats lead", 1},
                                                {16, "kick snare ticks lead sync"}};
  std::vector<ChartFigures> figures;
  for (ChartLevel level : {ChartLevel::Easy, ChartLevel::Normal, ChartLevel::Hard}) {
    ChartMusic music = FixtureSong(120.0, sections, level);
    figures.push_back(MeasureChart(StyleChart(music), music));
  }
  for (std::size_t i = 1; i < figures.size(); ++i) {
    EXPECT_GE(figures[i].blocksPerSecond, 1.2 * figures[i - 1].blocksPerSecond)
        << "level " << i << "\n" << ChartFiguresText(figures[i - 1]) << ChartFiguresText(figures[i]);
    EXPECT_GT(figures[i].steerSpeed, figures[i - 1].steerSpeed) << "level " << i;
    EXPECT_GT(figures[i].movingShare + figures[i].obstacleShare,
              figures[i - 1].movingShare + figures[i - 1].obstacleShare) << "level " << i;
  }
  // Density follows the music from section to section at every level.
  for (const ChartFigures& f : figures) EXPECT_GE(f.energyCorrelation, 0.7);
}

// A 60 s song at 120 BPM known only by its detected onsets: every eighth has
// one (jittered by up to 15 ms), some fall between the grid's points,
// sections every 16 s, an accent on the first beat of every other bar.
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

TEST(ChartStyler, DetectedOnsetsAloneLandOnTheBeatGridWithEveryKindOfBlock) {
  ChartMusic music = EighthsAt120();
  std::vector<SongConfig> chart = StyleChart(music);
  EXPECT_EQ(ChartProblems(chart), std::vector<std::string>{});
  ASSERT_GT(chart.size(), 60u);
  std::map<int, int> kinds;
  std::set<float> positions;
  for (std::size_t i = 1; i < chart.size(); ++i) {
    // Snapped to a sixteenth or a triplet of the grid, not left where the detector's jitter put it.
    const double sixteenths = (chart[i].time - 0.5) / 0.125, thirds = (chart[i].time - 0.5) / (0.5 / 3);
    EXPECT_TRUE(std::abs(sixteenths - std::round(sixteenths)) < 1e-3 || std::abs(thirds - std::round(thirds)) < 1e-3)
        << "entry " << chart[i].id << " at " << chart[i].time;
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
  EXPECT_GT(kinds[12], 3);
  EXPECT_GT(kinds[31], 0);
  EXPECT_GT(kinds[41] + kinds[42] + kinds[43], 0);
  EXPECT_GT(kinds[11], kinds[12] + kinds[31]);
  // The player is made to steer both ways.
  EXPECT_GE(positions.size(), 5u);
  EXPECT_LT(*positions.begin(), -0.9f);
  EXPECT_GT(*positions.rbegin(), 0.9f);
}

TEST(ChartStyler, WithoutAScoreASectionThatStrikesHarderIsDenser) {
  // As many onsets in every section; those of 16.5-32.5 s strike hard, the rest softly.
  ChartMusic music = EighthsAt120();
  music.accents.clear();
  for (double t : music.onsets) music.onsetStrengths.push_back(t >= 16.5 && t < 32.5 ? 1.0 : 0.15);
  for (ChartLevel level : {ChartLevel::Easy, ChartLevel::Hard}) {
    music.level = level;
    const std::vector<SongConfig> chart = StyleChart(music);
    EXPECT_EQ(ChartProblems(chart), std::vector<std::string>{});
    const int hard = BlocksIn(chart, 16.5, 32.5);
    for (double from : {0.5, 32.5, 48.5}) {
      EXPECT_GT(hard, 1.3 * BlocksIn(chart, from + 0.5, from + 16.0) * 16.0 / 15.5)
          << ChartLevelName(level) << " against the section from " << from;
    }
  }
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
    for (ChartLevel level : {ChartLevel::Easy, ChartLevel::Hard}) {
      ChartMusic music;
      music.level = level;
      music.duration = 30.0;
      if (c.bpm > 0) {
        for (double t = 0.3; t < 30.0; t += 60.0 / c.bpm) music.beats.push_back(t);
      }
      for (double t = 0.05; t < 30.0; t += 0.05) music.onsets.push_back(t);
      std::vector<SongConfig> chart = StyleChart(music);
      EXPECT_EQ(ChartProblems(chart), std::vector<std::string>{}) << c.name;
      EXPECT_GT(chart.size(), 20u) << c.name;
      EXPECT_LE(MeasureChart(chart, music).longestGap, 3.0) << c.name;
    }
  }
  EXPECT_EQ(StyleChart(ChartMusic{}).size(), 1u);
}

TEST(ChartStylerLevel, NamesReadBackAndAnUnknownOneIsRefused) {
  for (ChartLevel level : {ChartLevel::Easy, ChartLevel::Normal, ChartLevel::Hard}) {
    EXPECT_EQ(ParseChartLevel(ChartLevelName(level)), level);
  }
  EXPECT_EQ(ParseChartLevel("Hard"), std::nullopt);
  EXPECT_EQ(ParseChartLevel(""), std::nullopt);
}

TEST(ChartStylerMeasures, GapsSectionsAndOnsetsHitOfAHandMadeChart) {
  ChartMusic music;
  for (int i = 0; i <= 40; ++i) music.beats.push_back(1.0 + 0.5 * i);
  music.duration = 21.0;
  music.sections = {1.0, 11.0};
  // Sparse music in the first section, twice as thick in the second.
  for (double t = 1.0; t < 11.0; t += 1.0) music.notes.push_back(Note(t, "drums", "drum", 36));
  for (double t = 11.0; t < 21.0; t += 0.5) music.notes.push_back(Note(t, "drums", "drum", 36));
  std::vector<SongConfig> chart = {{1, 0.0f, 11, 0, 0}};
  for (double t : {1.0, 2.0, 3.0, 4.0, 5.5, 7.0, 11.0, 11.5, 12.5, 13.0, 13.52, 14.0}) {
    chart.push_back({static_cast<int>(chart.size()) + 1, static_cast<float>(t), 11, 0, 0});
  }
  const ChartFigures f = MeasureChart(chart, music);
  EXPECT_EQ(f.blocks, 12);
  // Gaps in quarter beats: 8 (from the start block), 8, 8, 8, 12, 12, 32, 4, 8, 4, 4, 4.
  EXPECT_EQ(f.gaps.at(4), 4);
  EXPECT_EQ(f.gaps.at(8), 5);
  EXPECT_EQ(f.gaps.at(12), 2);
  EXPECT_EQ(f.gaps.at(32), 1);
  EXPECT_EQ(f.commonestGap, 8);
  EXPECT_NEAR(f.commonestGapShare, 5.0 / 12.0, 1e-9);
  EXPECT_NEAR(f.longestGap, 4.0, 1e-6);
  // 13.52 is 20 ms off its note, within the 30 ms; 5.5 sits on none.
  EXPECT_NEAR(f.onsetsHit, 11.0 / 12.0, 1e-9);
  ASSERT_EQ(f.sections.size(), 3u);  // the lead-in before 1 s, and the two sections
  EXPECT_NEAR(f.sections[1].blocksPerSecond, 0.6, 1e-9);
  EXPECT_NEAR(f.sections[2].onsetRate, 2.0, 1e-9);
  EXPECT_GT(f.energyCorrelation, 0.7);
}

TEST(ChartStylerMeasures, SharedPlacesCountsBlocksWithin20MsOfTheOtherCharts) {
  auto chartOf = [](std::vector<double> times) {
    std::vector<SongConfig> chart = {{1, 0.0f, 11, 0, 0}};
    for (double t : times) chart.push_back({static_cast<int>(chart.size()) + 1, static_cast<float>(t), 11, 0, 0});
    return chart;
  };
  // 1.0 and 2.015 are shared, 3.03 is 30 ms off, 4.0 has no partner; the
  // start blocks at 0 never count.
  const std::vector<SongConfig> a = chartOf({1.0, 2.015, 3.03, 4.0});
  const std::vector<SongConfig> b = chartOf({1.0, 2.0, 3.0});
  EXPECT_NEAR(SharedPlaces(a, b), 2.0 / 4.0, 1e-9);
  EXPECT_NEAR(SharedPlaces(b, a), 2.0 / 3.0, 1e-9);
  EXPECT_EQ(SharedPlaces(chartOf({}), b), 0.0);
  EXPECT_EQ(SharedPlaces(a, chartOf({})), 0.0);
}

TEST(ChartStylerProblems, EachUnplayableFaultIsFound) {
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
