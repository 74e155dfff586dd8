// The song library as the build leaves it: a score per song of the song
// table, rendered songs where the game and the song server look for them,
// and truth files whose times match what the engine's decoder hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "Score.h"
#include "engine/audio/ClipDecoding.h"

namespace {

const std::filesystem::path kSource = PULSETRACK_SOURCE_DIR;

std::filesystem::path BuildDir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path(); }

struct SongRow {
  int id = 0;
  std::string name;
  double bpm = 0;  // from the songInfo text "… at N BPM"
  bool packaged = false;
};

std::vector<SongRow> SongTable() {
  std::ifstream in(kSource / "content/tables/song.csv");
  std::string line;
  std::getline(in, line);  // header: id,songName,songInfo,...,inLocal at column 8
  std::vector<SongRow> rows;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, ',')) fields.push_back(cell);
    if (fields.size() < 9) continue;
    std::smatch bpm;
    std::regex_search(fields[2], bpm, std::regex("at ([0-9]+) BPM"));
    rows.push_back({std::stoi(fields[0]), fields[1], bpm.empty() ? 0.0 : std::stod(bpm[1]), fields[8] == "1"});
  }
  return rows;
}

nlohmann::json Truth(int id) {
  std::ifstream in(BuildDir() / "content/truth" / (std::to_string(id) + ".json"));
  if (!in) return nullptr;
  return nlohmann::json::parse(in);
}

TEST(SongLibrary, EverySongOfTheTableHasAScoreAtItsTempoAndASensibleLength) {
  const std::vector<SongRow> rows = SongTable();
  ASSERT_GE(rows.size(), 12u);
  double slowest = 1e9, fastest = 0;
  for (const SongRow& row : rows) {
    SCOPED_TRACE(row.id);
    const songwriter::Score score = songwriter::ReadScore((kSource / "content/songs" / (std::to_string(row.id) + ".score")).string());
    EXPECT_EQ(score.id, row.id);
    EXPECT_EQ(score.title, row.name);
    EXPECT_EQ(score.bpm, row.bpm);
    EXPECT_GE(score.DurationSeconds(), 60.0);
    EXPECT_LE(score.DurationSeconds(), 150.0);
    EXPECT_GE(score.sections.size(), 4u);
    slowest = std::min(slowest, score.bpm);
    fastest = std::max(fastest, score.bpm);
  }
  EXPECT_GE(slowest, 90.0);
  EXPECT_LE(fastest, 170.0);
  // Nothing else lives among the scores: every file there is the score of a song of the table.
  for (const auto& entry : std::filesystem::directory_iterator(kSource / "content/songs")) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const SongRow& row) { return name == std::to_string(row.id) + ".score"; }))
        << name;
  }
}

TEST(SongLibrary, PackagedSongsShipWithTheGameAndRemoteOnesOnlyOnTheSongServer) {
  for (const SongRow& row : SongTable()) {
    SCOPED_TRACE(row.id);
    const std::string file = std::to_string(row.id) + ".mp3";
    const bool inPackage = std::filesystem::exists(BuildDir() / "content/packaged/Song" / file);
    const bool onServer = std::filesystem::exists(BuildDir() / "song-server/quavira" / file);
    EXPECT_EQ(inPackage, row.packaged);
    EXPECT_EQ(onServer, !row.packaged);
  }
}

TEST(SongLibrary, TruthFilesHoldOrderedBeatsOnsetsAndSectionsWithinTheSong) {
  const std::set<std::string> kinds = {"drum", "pluck", "piano", "bass", "pad", "strings", "lead"};
  for (const SongRow& row : SongTable()) {
    SCOPED_TRACE(row.id);
    const nlohmann::json truth = Truth(row.id);
    ASSERT_TRUE(truth.is_object());
    const double duration = truth["duration"];
    const auto& beats = truth["beats"];
    ASSERT_GT(beats.size(), 100u);
    for (std::size_t i = 1; i < beats.size(); ++i) {
      EXPECT_NEAR(beats[i].get<double>() - beats[i - 1].get<double>(), 60.0 / row.bpm, 2e-4) << i;
    }
    double last = 0;
    std::set<std::string> seen;
    for (const auto& onset : truth["onsets"]) {
      EXPECT_GE(onset["t"].get<double>(), last);
      last = onset["t"];
      seen.insert(onset["kind"].get<std::string>());
    }
    EXPECT_LT(last, duration);
    for (const std::string& kind : seen) EXPECT_EQ(kinds.count(kind), 1u) << kind;
    EXPECT_GE(truth["sections"].size(), 4u);
  }
}

// The sample where sound starts near `seconds`: the first within 10 ms before
// to 20 ms after whose level reaches a tenth of the peak of the next 50 ms and
// stands well above what sounded just before. -1 when there is none.
long SoundStart(const engine::AudioClip& clip, double seconds) {
  const long rate = clip.Frequency();
  const long at = std::lround(seconds * static_cast<double>(rate));
  const auto level = [&](long i) {
    if (i < 0 || i >= static_cast<long>(clip.Samples())) return 0.0f;
    return std::fabs(clip.Sample(static_cast<std::size_t>(i), 0) + clip.Sample(static_cast<std::size_t>(i), 1));
  };
  float peak = 0, before = 0;
  for (long i = at; i < at + rate / 20; ++i) peak = std::max(peak, level(i));
  for (long i = at - rate * 3 / 100; i < at - rate / 100; ++i) before = std::max(before, level(i));
  const float threshold = std::max(0.1f * peak, 4.0f * before);
  for (long i = at - rate / 100; i < at + rate / 50; ++i) {
    if (level(i) > threshold) return i;
  }
  return -1;
}

TEST(SongLibrary, TheFirstDrumHitsOfTheTruthAreWhereTheDecodedSongStartsSounding) {
  // The first song of a new player opens with the drums alone.
  const nlohmann::json truth = Truth(1009);
  ASSERT_TRUE(truth.is_object());
  const engine::ClipPtr clip = engine::DecodeAudioFile(BuildDir() / "content/packaged/Song/1009.mp3", "1009.mp3");
  EXPECT_NEAR(clip->Length(), truth["duration"].get<double>(), 0.01);
  std::vector<double> hits;
  for (const auto& onset : truth["onsets"]) {
    if (onset["kind"] == "drum" && hits.size() < 16) hits.push_back(onset["t"]);
  }
  ASSERT_EQ(hits.size(), 16u);
  constexpr double kToleranceSeconds = 0.003;
  for (double hit : hits) {
    const long start = SoundStart(*clip, hit);
    ASSERT_GE(start, 0) << hit;
    EXPECT_NEAR(static_cast<double>(start) / clip->Frequency(), hit, kToleranceSeconds) << hit;
    // The same hit 8 ms later than it sounds is not found there: the check can tell.
    const long late = SoundStart(*clip, hit + 0.008);
    EXPECT_GT(std::fabs(static_cast<double>(late) / clip->Frequency() - (hit + 0.008)), kToleranceSeconds) << hit;
  }
}

}  // namespace
