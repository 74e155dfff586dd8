// The six tables the build packaged from the authored sheets hold what the game relies on.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "data/record/TableFile.h"
#include "data/record/TableSheets.h"
#include "engine/core/AppFolders.h"

namespace {

// A file that cannot be opened raises no error here: the stream then yields no bytes and ReadTable
// is handed an empty vector.
template <class T>
TableMap<T> Packaged() {
  auto file = engine::AppFolders::Discover(std::nullopt).packagedData / "Configs" / (std::string(T::excelInfo.Sheet) + ".bytes");
  std::ifstream in(file, std::ios::binary);
  // The braces matter: with parentheses this could parse as a function declaration instead of a
  // vector filled from the stream.
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return ReadTable<T>(bytes);
}

TEST(PackagedTables, SongsCoverTheIdsLockTypesBadgesAndBothSources) {
  TableMap<SongConfigure> songs = Packaged<SongConfigure>();
  EXPECT_GE(songs.Size(), 12u);
  // Sets keep one copy of each distinct value, so the equality checks after the loop fail both
  // when an expected value is absent and when an unexpected one turns up.
  std::set<int> lockTypes, inLocal;
  std::set<std::string> badges;
  for (const auto& [id, song] : songs) {
    EXPECT_EQ(id, song.id);
    EXPECT_FALSE(song.songName.empty());
    lockTypes.insert(song.lockType);
    inLocal.insert(song.inLocal);
    badges.insert(song.songState);
    if (song.lockType == 1) {
      EXPECT_GT(song.gold, 0) << id;
    }
  }
  for (int id : {1003, 1009, 2130}) EXPECT_NE(songs.Find(id), nullptr) << id;
  EXPECT_EQ(songs.Find(1009)->inLocal, 1) << "the first run of a new player needs no download";
  EXPECT_EQ(lockTypes, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(inLocal, (std::set<int>{0, 1}));
  // Membership only: further badges may exist, and "empty" is a literal badge text, not a blank
  // string.
  for (const char* badge : {"new", "hot", "empty"}) EXPECT_TRUE(badges.count(badge)) << badge;
}

TEST(PackagedTables, SkinsScenesColoursAndShopOffersAreComplete) {
  TableMap<PlayerConfigure> skins = Packaged<PlayerConfigure>();
  EXPECT_GE(skins.Size(), 8u);
  std::set<int> lockTypes;
  for (const auto& [id, skin] : skins) lockTypes.insert(skin.lockType);
  EXPECT_EQ(lockTypes, (std::set<int>{0, 1, 2}));
  ASSERT_NE(skins.Find(1), nullptr) << "a new profile's skin";

  TableMap<SceneConfig> scenes = Packaged<SceneConfig>();
  ASSERT_GE(scenes.Size(), 3u);
  // The row count doubles as the highest id, which rules out gaps: three rows with ids 1, 2 and 4
  // fail at 3.
  for (int id = 1; id <= static_cast<int>(scenes.Size()); ++id) {
    ASSERT_NE(scenes.Find(id), nullptr) << "scene ids run from 1 for the random pick";
    // Must stop the test here, since the next line dereferences the optional.
    ASSERT_TRUE(scenes.Find(id)->colorArr.has_value());
    EXPECT_EQ(scenes.Find(id)->colorArr->size(), 3u);
  }
  EXPECT_GE(Packaged<ColorConfig>().Size(), 1u);
  EXPECT_GE(Packaged<SceneColorConfig>().Size(), 1u);

  TableMap<ShopConfig> shop = Packaged<ShopConfig>();
  // Compares order as well as content, so the keys must come out ascending.
  EXPECT_EQ(shop.Keys(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  bool free = false;
  for (const auto& [id, offer] : shop) free = free || offer.consumeValue == 1;
  EXPECT_TRUE(free) << "at least one offer shows FREE";
}

}  // namespace
