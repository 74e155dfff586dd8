// The chart asset: lookups by song id, its error text, the asset-building
// operations, and the charts packed from chart files reading back exactly.
#include <gtest/gtest.h>

#include <fstream>

#include "authoring/chart/ChartFiles.h"
#include "data/chart/SongConfigAsset.h"
#include "data/chart/SongConfigScriptObject.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "support/GameHarness.h"

namespace {

// The source directory comes from the build as a macro, so the fixtures are found whatever the
// working directory is.
const std::filesystem::path kFixtures = std::filesystem::path(PULSETRACK_SOURCE_DIR) / "tests/fixtures/charts";

// A resource root holding the asset packed from the fixture charts.
struct PackedFixtures {
  testing_support::TempDir root;
  // Packs the fixture charts into Configs/SongConfig.json and then points the global resource root
  // at the folder. It has to run before the first Instance() call in a test, because the asset is
  // loaded once and kept. The stream is a temporary, so the file is closed and complete before the
  // root is switched.
  PackedFixtures() {
    std::filesystem::create_directories(root.Path() / "Configs");
    std::ofstream(root.Path() / "Configs/SongConfig.json") << WriteSongConfigAsset(ReadChartFiles({kFixtures}));
    engine::Resources::Get().SetRoot(root.Path());
  }
};

TEST(SongConfigScriptObject, FixtureChartsReadBackEntryForEntry) {
  PackedFixtures packed;
  engine::CaptureSink log;
  const SongConfigScriptObject& charts = SongConfigScriptObject::Instance();
  const std::vector<SongConfig>& single = charts.GetSongConfigArr(9001);
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0].id, 1);
  EXPECT_EQ(single[0].type, 11);

  const std::vector<SongConfig>& twin = charts.GetSongConfigArr(9002);
  ASSERT_EQ(twin.size(), 4u);
  // Two entries at the same time: both kept, in file order.
  EXPECT_EQ(twin[1].time, 1.5f);
  EXPECT_EQ(twin[2].time, 1.5f);
  // The two entries share the time 1.5, so posx on the first and type 12 on the second are what
  // tell their order.
  EXPECT_EQ(twin[1].posx, -1.0f);
  EXPECT_EQ(twin[2].type, 12);
  EXPECT_EQ(twin[3].time, 2.25f);
  EXPECT_TRUE(log.Errors().empty());
  // Loaded once and kept.
  EXPECT_EQ(&SongConfigScriptObject::Instance(), &charts);
}

TEST(SongConfigScriptObject, AnUnknownSongLogsItsIdAndYieldsNoChart) {
  PackedFixtures packed;
  engine::CaptureSink log;
  EXPECT_TRUE(SongConfigScriptObject::Instance().GetSongConfigArr(4242).empty());
  // The id is appended straight to the message text, without a space.
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"the songid is not in dic4242"});
}

TEST(SongConfigScriptObject, AMissingAssetIsLoggedAndEveryLookupFails) {
  testing_support::TempDir empty;
  engine::Resources::Get().SetRoot(empty.Path());
  engine::CaptureSink log;
  // Instance() still returns an object when loading fails. Its map is unset, and the lookup then
  // logs its own message after the one about the asset.
  const SongConfigScriptObject& charts = SongConfigScriptObject::Instance();
  EXPECT_FALSE(charts.songConfigDic.has_value());
  EXPECT_TRUE(charts.GetSongConfigArr(1009).empty());
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"the chart asset could not be loaded: Configs/SongConfig",
                                                    "the songid is not in dic1009"}));
}

// Slot and song id are independent: slots 0 and 2 both hold song 7, and slot 1 is filled last. The
// map is built in slot order, so slot 0 with its single entry wins over slot 2 with two, which is
// why the size is 1.
TEST(SongConfigScriptObject, BuildingOperationsFillSlotsAndTheMapKeepsTheFirstOfARepeatedId) {
  SongConfigScriptObject asset;
  asset.InitSongConfigArr(3);
  asset.AddSongConfig(0, 7, {{1, 0.0f, 11, 0.0f, 0}});
  asset.AddSongConfig(2, 7, {{1, 0.0f, 12, 0.0f, 0}, {2, 1.0f, 11, 0.0f, 0}});
  asset.AddSongConfig(1, 8, {{1, 0.5f, 22, 1.0f, 0}});
  // Three slots give the valid indexes 0 to 2; index 3 throws and does not grow the array.
  EXPECT_THROW(asset.AddSongConfig(3, 9, {}), std::out_of_range);
  engine::CaptureSink log;
  asset.InitSongConfigDic();
  EXPECT_EQ(asset.GetSongConfigArr(7).size(), 1u);
  EXPECT_EQ(asset.GetSongConfigArr(8)[0].type, 22);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"the songid is already in dic7"});
}

TEST(SongConfigScriptObject, AnAssetWithoutChartsBuildsNoMap) {
  SongConfigScriptObject asset;
  // A missing chart list is accepted and leaves the map unset, not empty. By contrast, a chart
  // with a SongID but no entries, or text that is not JSON, throws.
  asset.songConfigArr = ReadSongConfigAsset("{}");
  asset.InitSongConfigDic();
  EXPECT_FALSE(asset.songConfigDic.has_value());
  EXPECT_THROW(ReadSongConfigAsset("{\"songConfigArr\": [{\"SongID\": 1}]}"), SongConfigAssetError);
  EXPECT_THROW(ReadSongConfigAsset("not json"), SongConfigAssetError);
}

TEST(SongConfigScriptObjectAsset, TimesReadBackAsTheSameFloats) {
  std::vector<SongConfig> entries;
  // Steps of 0.1 and 0.01 on top of uneven starts give floats with no short exact decimal, so a
  // writer that rounded too far would fail the exact comparisons below. posx runs from -2.75 to
  // about 2.24 and covers both signs.
  for (int i = 0; i < 500; ++i) entries.push_back({i + 1, 0.1f * i + 0.0371f, 11, -2.75f + 0.01f * i, i % 3});
  std::optional<std::vector<SongConfigArr>> back = ReadSongConfigAsset(WriteSongConfigAsset({SongConfigArr(5, entries)}));
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->at(0).ConfigArr.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(back->at(0).ConfigArr[i].time, entries[i].time) << i;
    EXPECT_EQ(back->at(0).ConfigArr[i].posx, entries[i].posx) << i;
    EXPECT_EQ(back->at(0).ConfigArr[i].other, entries[i].other) << i;
  }
}

}  // namespace
