/*
 * Checks how the game's configuration tables get from packaged files into arrays and lookups, and
 * what is reported when a file is missing, empty or damaged. A test first writes the table files
 * it cares about, then LoadAll starts the loads and runs frames until the download queue is empty.
 * After that it queries ConfigData or ConfigManager and inspects the captured log and the tips.
 * Files written after LoadAll would come too late for that load.
 */
#include "data/config/ConfigData.h"

#include <gtest/gtest.h>

#include <set>

#include "data/config/ConfigManager.h"
#include "data/config/HtmlColor.h"
#include "data/profile/UserDataManager.h"
#include "engine/core/Log.h"
#include "game/data/download/DownloadFixture.h"

namespace {

using testing_support::SongRow;
using testing_support::WriteTableFile;

class ConfigDataTest : public testing_support::DownloadFixture {
protected:
  // An empty queue means that the loads have ended, not that they succeeded; the tests with bad
  // files rely on this. A timeout ends this helper with a recorded failure but does not stop the
  // calling test.
  void LoadAll() {
    ConfigData::Instance().StartUp();
    ASSERT_TRUE(RunUntil([] { return AssetBundleManager::Instance().QueueCount() == 0; }));
  }
  std::vector<int> Ids(const std::vector<SongConfigure>& songs) {
    std::vector<int> ids;
    for (const auto& s : songs) ids.push_back(s.id);
    return ids;
  }
  engine::CaptureSink log_;
};

TEST_F(ConfigDataTest, TablesKeepFileOrderAndAdvertisementSongsComeFirstInReverse) {
  // A (lockType 2), B (0), C (2), D (2, owned) in the file order 5, 2, 9, 7.
  WriteTableFile(packaged_, "song",
                 WriteTable<SongConfigure>({SongRow(5, 2, 0), SongRow(2, 0, 0), SongRow(9, 2, 0), SongRow(7, 2, 0)}));
  // Owning song 7 makes it count as an ordinary song despite its lockType of 2.
  UserDataManager::Instance().AddSong(7, 1, 10);
  LoadAll();
  EXPECT_EQ(Ids(ConfigData::Instance().SongDataArr), (std::vector<int>{5, 2, 9, 7}));
  // Walk the file order, putting locked songs that are not owned at the front and the others at
  // the back: 5, then 5 2, then 9 5 2, then 9 5 2 7.
  EXPECT_EQ(Ids(ConfigData::Instance().GetSongADArr()), (std::vector<int>{9, 5, 2, 7}));
  EXPECT_EQ(ConfigData::Instance().GetSongName(9), "song 9");
}

TEST_F(ConfigDataTest, AnEmptyTableGivesEmptyArraysWithoutError) {
  WriteTableFile(packaged_, "song", WriteTable<SongConfigure>({}));
  LoadAll();
  EXPECT_TRUE(ConfigData::Instance().SongDataArr.empty());
  EXPECT_TRUE(ConfigData::Instance().ShopConfigArr.empty());
  // The message after << is evaluated on failure alone, so indexing the first error is fine when
  // the list is empty.
  EXPECT_TRUE(log_.Errors().empty()) << log_.Errors()[0];
  EXPECT_TRUE(tips_.empty());
}

TEST_F(ConfigDataTest, ABadColourIsLoggedAndSkippedLeavingAZeroColourAtTheEnd) {
  ColorConfig a, b, c;
  a.id = 1, a.color = "#FF0000";
  b.id = 2, b.color = "nocolor";
  c.id = 3, c.color = "#00F";
  WriteTableFile(packaged_, "color", WriteTable<ColorConfig>({a, b, c}));
  LoadAll();
  const auto& colors = ConfigData::Instance().ColorArr;
  // The array keeps one slot per row, but good colours close up over the bad one: id 3 lands at
  // index 1 and the unused last slot stays zero. An index therefore cannot be derived from an id.
  ASSERT_EQ(colors.size(), 3u);
  EXPECT_EQ(colors[0], engine::Color(1, 0, 0, 1));
  EXPECT_EQ(colors[1], engine::Color(0, 0, 1, 1));
  EXPECT_EQ(colors[2], engine::Color(0.0f));
  EXPECT_TRUE(log_.HasError("the color nocolornot right"));
  // Looking up the rejected colour by id reports the id as absent.
  ConfigData::Instance().GetColorByID(2);
  EXPECT_TRUE(log_.HasError(std::string(ConfigData::kIdAbsent) + "ColorConfig 2"));
}

TEST_F(ConfigDataTest, HtmlColoursInEveryAcceptedForm) {
  struct Case {
    const char* text;
    bool ok;
    engine::Color color;
  };
  // Six digits imply an alpha of 1 and eight digits carry their own: 80 is 128, so 128/255. In the
  // short form each digit counts twice, making #0F0 the same as #00FF00. Names are accepted
  // regardless of case.
  const Case cases[] = {
      {"#FF8000", true, {1, 128 / 255.0f, 0, 1}}, {"#FF000080", true, {1, 0, 0, 128 / 255.0f}},
      {"#0F0", true, {0, 1, 0, 1}},               {"Red", true, {1, 0, 0, 1}},
      {"#GG0000", false, {0, 0, 0, 0}},           {"#12345", false, {0, 0, 0, 0}},
      {"", false, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The start value differs from each expected colour, which shows that a failed parse also
    // overwrites the output, with zeros.
    engine::Color color(0.5f);
    EXPECT_EQ(TryParseHtmlString(c.text, color), c.ok) << c.text;
    EXPECT_EQ(color, c.color) << c.text;
  }
}

TEST_F(ConfigDataTest, QueriesBeforeTheTableOrForUnknownIdsLogAndAnswerEmpty) {
  EXPECT_EQ(ConfigData::Instance().GetSongName(1001), "");
  EXPECT_TRUE(log_.HasError(std::string(ConfigData::kTableAbsent) + "SongConfigure"));
  // LoadAll is not called here, yet once the queue is empty the song table is present: the later
  // error complains about the id, no longer about the table.
  ASSERT_TRUE(RunUntil([] { return AssetBundleManager::Instance().QueueCount() == 0; }));
  EXPECT_EQ(ConfigData::Instance().GetScenePrefabPath(42), "");
  EXPECT_FALSE(ConfigData::Instance().InLocal(4242));
  EXPECT_TRUE(log_.HasError(std::string(ConfigData::kIdAbsent) + "SongConfigure 4242"));
  EXPECT_EQ(ConfigData::Instance().GetPlayerConfigureByID(3), nullptr);
}

TEST_F(ConfigDataTest, ARandomSceneIsDrawnFromOneToTheNumberOfScenes) {
  WriteTableFile(packaged_, "song", WriteTable<SongConfigure>({SongRow(1, 0, 0, -1)}));
  std::vector<SceneConfig> scenes(4);
  for (int i = 0; i < 4; ++i) {
    // Ids run from 1 to 4, the same range that the draw covers.
    scenes[i].id = i + 1;
    scenes[i].colorArr = std::vector<std::string>{"#FFFFFF", "#000000", "#FF0000"};
  }
  WriteTableFile(packaged_, "scene", WriteTable<SceneConfig>(scenes));
  LoadAll();
  std::set<int> seen;
  // With even odds, the chance that 200 draws miss one of four scenes is far below one in a
  // billion, so the test is stable although it is random.
  for (int i = 0; i < 200; ++i) seen.insert(ConfigData::Instance().GetSongSceneId(1));
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
}

TEST_F(ConfigDataTest, AMissingTableFileShowsItsFailureOnTheTipScreen) {
  std::filesystem::remove(packaged_ / "Configs" / "shop.bytes");
  LoadAll();
  // One missing file gives exactly one tip, and the load still leaves the queue.
  ASSERT_EQ(tips_.size(), 1u);
  EXPECT_NE(tips_[0].find("shop.bytes"), std::string::npos) << tips_[0];
  EXPECT_EQ(ConfigManager::Instance().GetTable<ShopConfig>(), nullptr);
}

TEST_F(ConfigDataTest, RegisteringForALoadedTableAnswersAtOnceWithoutANewLoad) {
  LoadAll();
  const TableMap<SongConfigure>* seen = nullptr;
  ConfigManager::Instance().RegisterConfigCallBack<SongConfigure>([&](const auto& table) { seen = &table; });
  // The callback has already run when registration returns, and it received the manager's own
  // table rather than a copy.
  EXPECT_EQ(seen, ConfigManager::Instance().GetTable<SongConfigure>());
  EXPECT_EQ(AssetBundleManager::Instance().QueueCount(), 0u);
}

TEST_F(ConfigDataTest, ADamagedTableFileIsLoggedWithItsNameAndTheOthersStillLoad) {
  WriteTableFile(packaged_, "player", {0x00, 0x05, 0x00});
  LoadAll();
  EXPECT_EQ(ConfigManager::Instance().GetTable<PlayerConfigure>(), nullptr);
  ASSERT_EQ(log_.Errors().size(), 1u);
  EXPECT_EQ(log_.Errors()[0].rfind("the table file is damaged: " + ConfigManager::TableAddress("player") + ": ", 0), 0u)
      << log_.Errors()[0];
  // The two songs come from the fixture's own table, which loads despite the damaged one.
  EXPECT_EQ(ConfigData::Instance().SongDataArr.size(), 2u);
}

TEST_F(ConfigDataTest, AnEmptyTableFileIsNamedAndLeavesTheTableAbsent) {
  WriteTableFile(packaged_, "player", {});
  LoadAll();
  EXPECT_EQ(ConfigManager::Instance().GetTable<PlayerConfigure>(), nullptr);
  // A file without bytes has its own message, distinct from damage. A table that holds zero
  // records is valid and logs nothing.
  EXPECT_EQ(log_.Errors(), std::vector<std::string>{"the file is nullPlayerConfigure: " + ConfigManager::TableAddress("player")});
}

TEST_F(ConfigDataTest, ANegativeRecordCountIsADamagedTableNotAnEmptyOne) {
  WriteTableFile(packaged_, "player", {0xFF, 0xFE, 0x00, 0x00});
  LoadAll();
  EXPECT_EQ(ConfigManager::Instance().GetTable<PlayerConfigure>(), nullptr);
  // The message quotes the count as read, -2; taking it for zero would hide the damage.
  EXPECT_EQ(log_.Errors(), std::vector<std::string>{"the table file is damaged: " + ConfigManager::TableAddress("player") +
                                                    ": the table's record count is negative: -2"});
}

}  // namespace
