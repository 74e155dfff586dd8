// The charts the game ships: one for every song of the song table, each
// playable by the styler's guarantees, all of them in the packaged chart
// asset; the test fixtures are not.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "gameplay/SongConfigScriptObject.h"
#include "tools/chart/ChartFiles.h"
#include "tools/chart/ChartStyler.h"

namespace {

// The song table and the charts are read from the source tree under this root, while truth files
// and packaged resources come from the build tree, so the tests compare what was authored with
// what was built.
const std::filesystem::path kSource = PULSETRACK_SOURCE_DIR;

std::filesystem::path BuildContent() {
  // The link resolves to the running binary, so the working directory does not matter. One
  // parent_path drops the file name and the next its folder: /b/bin/tests gives /b/content.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "content";
}

std::vector<int> TableSongIds() {
  std::ifstream in(kSource / "content/tables/song.csv");
  std::vector<int> ids;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    // The id is the text before the first comma; with no comma, substr takes the whole line. A
    // line that does not start with a number makes stoi throw, which fails the test.
    if (!line.empty()) ids.push_back(std::stoi(line.substr(0, line.find(','))));
  }
  return ids;
}

TEST(ShippedCharts, EverySongOfTheTableHasAPlayableChartWithinItsSong) {
  std::vector<int> ids = TableSongIds();
  // A table that cannot be opened yields no ids, and the loop below would then pass without
  // checking anything.
  ASSERT_GE(ids.size(), 12u);
  for (int id : ids) {
    std::filesystem::path file = kSource / "content/charts" / (std::to_string(id) + ".csv");
    SongConfigArr chart;
    ASSERT_NO_THROW(chart = ReadChartFile(file)) << file;
    EXPECT_EQ(chart.SongID, id);
    EXPECT_EQ(ChartProblems(chart.ConfigArr), std::vector<std::string>{}) << file;
    EXPECT_GT(chart.ConfigArr.size(), 100u) << file;
    // Every block lands while its song plays.
    std::ifstream truthFile(BuildContent() / "truth" / (std::to_string(id) + ".json"));
    // The truth file is optional: a song without one skips only the duration check. Comparing just
    // the last entry covers the whole chart as long as times rise.
    if (truthFile) {
      nlohmann::json truth = nlohmann::json::parse(truthFile);
      EXPECT_LT(chart.ConfigArr.back().time, truth.at("duration").get<double>()) << file;
    }
  }
}

TEST(ShippedCharts, ThePackagedAssetHoldsEveryShippedChartAndNoFixture) {
  engine::Resources::Get().SetRoot(BuildContent() / "resources");
  engine::CaptureSink log;
  SongConfigScriptObject& asset = SongConfigScriptObject::Instance();
  for (int id : {1009, 2130}) {
    SongConfigArr file = ReadChartFile(kSource / "content/charts" / (std::to_string(id) + ".csv"));
    const std::vector<SongConfig>& packed = asset.GetSongConfigArr(id);
    ASSERT_EQ(packed.size(), file.ConfigArr.size()) << id;
    for (std::size_t i = 0; i < packed.size(); ++i) {
      // The comparison is exact on purpose, so packing may not round a time or a position. The
      // message adds 1 because entries count from 1.
      EXPECT_EQ(packed[i].time, file.ConfigArr[i].time) << id << " entry " << i + 1;
      EXPECT_EQ(packed[i].type, file.ConfigArr[i].type) << id << " entry " << i + 1;
      EXPECT_EQ(packed[i].posx, file.ConfigArr[i].posx) << id << " entry " << i + 1;
    }
  }
  ASSERT_TRUE(asset.songConfigDic.has_value());
  EXPECT_EQ(asset.songConfigDic->size(), TableSongIds().size());
  // Checked before the two fixture lookups, so whatever those might log does not count here.
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_TRUE(asset.GetSongConfigArr(9001).empty());
  EXPECT_TRUE(asset.GetSongConfigArr(9002).empty());
}

}  // namespace
