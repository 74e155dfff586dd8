// The charts the game ships: one for every song of the song table, each
// playable by the styler's guarantees and following its song's music and
// level, all of them in the packaged chart asset; the test fixtures are not.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "authoring/chart/ChartFiles.h"
#include "authoring/chart/ChartMeasures.h"
#include "authoring/chart/ChartStyler.h"
#include "authoring/chart/ChartTruth.h"
#include "data/chart/SongConfigScriptObject.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace {

const std::filesystem::path kSource = PULSETRACK_SOURCE_DIR;

// The path comes from the running binary itself, so the working directory does not matter: a
// binary at build/tests/x gives build/content. It relies on /proc, which ties the test to Linux.
std::filesystem::path BuildContent() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "content";
}

std::vector<int> TableSongIds() {
  std::ifstream in(kSource / "content/tables/song.csv");
  std::vector<int> ids;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    // The id is the text before the first comma, or the whole line if it has none, as substr takes
    // npos as its length. A first cell that is not a number makes stoi throw.
    if (!line.empty()) ids.push_back(std::stoi(line.substr(0, line.find(','))));
  }
  return ids;
}

TEST(ShippedCharts, EverySongOfTheTableHasAPlayableChartWithinItsSong) {
  std::vector<int> ids = TableSongIds();
  // A table that cannot be opened reads as no ids at all, and the loop below would then pass
  // without checking anything; this floor stops that.
  ASSERT_GE(ids.size(), 12u);
  for (int id : ids) {
    std::filesystem::path file = kSource / "content/charts" / (std::to_string(id) + ".csv");
    SongConfigArr chart;
    ASSERT_NO_THROW(chart = ReadChartFile(file)) << file;
    EXPECT_EQ(chart.SongID, id);
    // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
    // the problems found.
    EXPECT_EQ(ChartProblems(chart.ConfigArr), std::vector<std::string>{}) << file;
    EXPECT_GT(chart.ConfigArr.size(), 60u) << file;
    // Every block lands while its song plays.
    std::ifstream truthFile(BuildContent() / "truth" / (std::to_string(id) + ".json"));
    // The truth file is optional here, so a build without it skips only the duration check. The
    // music test below fails without one.
    if (truthFile) {
      nlohmann::json truth = nlohmann::json::parse(truthFile);
      EXPECT_LT(chart.ConfigArr.back().time, truth.at("duration").get<double>()) << file;
    }
  }
}

// The table's level of each song.
std::map<int, std::string> TableLevels() {
  // The level column is found by its header name, so it may move; the id must stay in the first
  // column. With no such header, column equals the header's size, rows of that width give no
  // entry, and the empty map fails the ASSERT_GT on songs later.
  std::ifstream in(kSource / "content/tables/song.csv");
  std::string line;
  std::getline(in, line);
  std::vector<std::string> header;
  std::stringstream names(line);
  for (std::string cell; std::getline(names, cell, ',');) header.push_back(cell);
  const auto column = std::find(header.begin(), header.end(), "level") - header.begin();
  std::map<int, std::string> levels;
  while (std::getline(in, line)) {
    std::stringstream cells(line);
    std::vector<std::string> row;
    for (std::string cell; std::getline(cells, cell, ',');) row.push_back(cell);
    // The size check also guards row[0]: a blank line has no cells and is skipped before stoi.
    // Splitting drops an empty last cell, so a row that ends in an empty level is left out too.
    if (static_cast<std::ptrdiff_t>(row.size()) > column) levels[std::stoi(row[0])] = row[static_cast<std::size_t>(column)];
  }
  return levels;
}

TEST(ShippedCharts, EveryChartFollowsItsMusicAndTheLevelsDiffer) {
  std::map<std::string, std::vector<double>> rates;  // blocks/s by level
  std::map<std::string, std::vector<double>> steering, hazards;
  double correlations = 0.0;
  int songs = 0;
  for (const auto& [id, level] : TableLevels()) {
    const std::string name = std::to_string(id);
    std::ifstream truthFile(BuildContent() / "truth" / (name + ".json"));
    ASSERT_TRUE(truthFile) << "no truth for " << id;
    std::stringstream text;
    text << truthFile.rdbuf();
    ChartMusic music;
    ReadTruthText(text.str(), name + ".json", music);
    const ChartFigures f = MeasureChart(ReadChartFile(kSource / "content/charts" / (name + ".csv")).ConfigArr, music);
    EXPECT_LE(f.commonestGapShare, 0.6) << id;
    // The small slack lets a gap of a quarter second pass when its times were rounded slightly
    // short.
    EXPECT_GE(f.shortestGap, 0.25 - 1e-4) << id;
    EXPECT_LE(f.longestGap, 3.0) << id;
    EXPECT_GE(f.onsetsHit, 0.99) << id;
    EXPECT_GE(f.repeatsAlike, 0.7) << id;
    rates[level].push_back(f.blocksPerSecond);
    steering[level].push_back(f.steerSpeed);
    // Moving blocks and obstacles count as one hazard figure, so a level may trade one for the
    // other.
    hazards[level].push_back(f.movingShare + f.obstacleShare);
    correlations += f.energyCorrelation;
    ++songs;
  }
  // Guards the division below, and fails the test if the table gave no levels.
  ASSERT_GT(songs, 0);
  // Only the average is held to 0.7: one song at 0.6 passes if another reaches 0.8.
  EXPECT_GE(correlations / songs, 0.7);
  auto mean = [](const std::vector<double>& v) {
    double sum = 0.0;
    for (double x : v) sum += x;
    return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
  };
  const char* order[] = {"easy", "normal", "hard"};
  for (int i = 1; i < 3; ++i) {
    // Each level needs a fifth more blocks than the one before: with easy at 1.0 blocks/s, normal
    // needs 1.2 and hard then at least 1.44. An absent level has a mean of 0.
    EXPECT_GE(mean(rates[order[i]]), 1.2 * mean(rates[order[i - 1]])) << order[i];
    EXPECT_GT(mean(steering[order[i]]), mean(steering[order[i - 1]])) << order[i];
    EXPECT_GT(mean(hazards[order[i]]), mean(hazards[order[i - 1]])) << order[i];
  }
  // On an empty list min_element and max_element return end(), which must not be dereferenced. An
  // absent easy level would also slip through the means above, since anything beats 0.
  ASSERT_FALSE(rates["easy"].empty());
  ASSERT_FALSE(rates["hard"].empty());
  // The slowest hard chart must beat the fastest easy one; normal charts may overlap either side.
  EXPECT_GT(*std::min_element(rates["hard"].begin(), rates["hard"].end()),
            *std::max_element(rates["easy"].begin(), rates["easy"].end()));
}

TEST(ShippedCharts, ThePackagedAssetHoldsEveryShippedChartAndNoFixture) {
  engine::Resources::Get().SetRoot(BuildContent() / "resources");
  engine::CaptureSink log;
  SongConfigScriptObject& asset = SongConfigScriptObject::Instance();
  for (int id : {1009, 2130}) {
    SongConfigArr file = ReadChartFile(kSource / "content/charts" / (std::to_string(id) + ".csv"));
    const std::vector<SongConfig>& packed = asset.GetSongConfigArr(id);
    // The loop indexes both lists by the packed size, so a difference in length has to stop the
    // test here.
    ASSERT_EQ(packed.size(), file.ConfigArr.size()) << id;
    for (std::size_t i = 0; i < packed.size(); ++i) {
      EXPECT_EQ(packed[i].time, file.ConfigArr[i].time) << id << " entry " << i + 1;
      EXPECT_EQ(packed[i].type, file.ConfigArr[i].type) << id << " entry " << i + 1;
      EXPECT_EQ(packed[i].posx, file.ConfigArr[i].posx) << id << " entry " << i + 1;
    }
  }
  ASSERT_TRUE(asset.songConfigDic.has_value());
  // Only the two songs above are compared entry by entry; for the others the count stands in.
  EXPECT_EQ(asset.songConfigDic->size(), TableSongIds().size());
  // Read before the two fixture lookups, so whatever those log cannot affect this check.
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_TRUE(asset.GetSongConfigArr(9001).empty());
  EXPECT_TRUE(asset.GetSongConfigArr(9002).empty());
}

}  // namespace
