// `pulsetrack --panel NAME --screenshot FILE` as a developer runs it: the
// screen is rendered offscreen at the design resolution and written out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/Png.h"
#include "support/GameHarness.h"

namespace {

TEST(PanelScreenshot, TheAchievementScreenIsCapturedAtTheDesignResolution) {
  testing_support::TempDir dir;
  std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  std::filesystem::path shot = dir.Path() / "a.png";
  std::string command = (bin / "pulsetrack").string() + " --panel AchievementPanel --screenshot " + shot.string() +
                        " --data-dir " + (dir.Path() / "data").string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  auto png = engine::ReadPng(shot);
  ASSERT_TRUE(png.has_value());
  ASSERT_EQ(png->width, 720);
  ASSERT_EQ(png->height, 1560);
  auto pixel = [&](int x, int yFromTop) {
    std::size_t at = (static_cast<std::size_t>(yFromTop) * 720 + x) * 4;
    return std::array<int, 3>{png->rgba[at], png->rgba[at + 1], png->rgba[at + 2]};
  };
  // The dimmed backdrop above the card, the card itself, and the gold of the trophy's cup.
  std::array<int, 3> backdrop = pixel(360, 100);
  std::array<int, 3> card = pixel(150, 800);
  std::array<int, 3> trophy = pixel(322, 622);
  EXPECT_LT(backdrop[0] + backdrop[1] + backdrop[2], 60);
  EXPECT_GT(card[0] + card[1] + card[2], backdrop[0] + backdrop[1] + backdrop[2] + 40);
  EXPECT_GT(trophy[0], 200);
  EXPECT_GT(trophy[1], 150);
  EXPECT_LT(trophy[2], 120);
}

// A screen that flies in when it opens is captured once it has arrived, not
// on the third frame while it is still too small to see.
TEST(PanelScreenshot, AScreenThatFliesInIsCapturedOnceItHasArrived) {
  testing_support::TempDir dir;
  std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  std::filesystem::path shot = dir.Path() / "settings.png";
  std::string command = (bin / "pulsetrack").string() + " --headless --panel SettingPanel --screenshot " + shot.string() +
                        " --data-dir " + (dir.Path() / "data").string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  auto png = engine::ReadPng(shot);
  ASSERT_TRUE(png.has_value());
  ASSERT_EQ(png->width, 720);
  auto brightness = [&](int x, int yFromTop) {
    std::size_t at = (static_cast<std::size_t>(yFromTop) * 720 + x) * 4;
    return png->rgba[at] + png->rgba[at + 1] + png->rgba[at + 2];
  };
  // The card's left margin beside the rows, against the backdrop below the card.
  EXPECT_GT(brightness(70, 700), brightness(360, 1450) + 40);
}

// A player who owns and finished some songs: the rows draw their icons, stars,
// prices and buttons where the layout puts them.
TEST(PanelScreenshot, TheSongListShowsItsRowsWithIconsStarsAndPrices) {
  testing_support::TempDir dir;
  std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  std::filesystem::create_directories(dir.Path() / "data" / "json");
  {
    std::ofstream profile(dir.Path() / "profile.json");
    profile << R"({"lastSongId": 1009, "totalGold": 350, "newPlayer": -1, "playerList": [1], "sceneList": [1],
                 "songList": [{"songId": 1001, "starCount": 3, "score": 268}, {"songId": 1009, "starCount": 1, "score": 40}],
                 "shopArr": [0, 0, 0, 0, 0, 0]})";
  }
  std::filesystem::path shot = dir.Path() / "songs.png";
  std::string command = (bin / "ptool").string() + " profile encode " + (dir.Path() / "profile.json").string() + " " +
                        (dir.Path() / "data" / "json" / "user.rudarir").string() + " >/dev/null 2>&1 && " +
                        (bin / "pulsetrack").string() + " --headless --seconds 1 --panel SongPanel --screenshot " +
                        shot.string() + " --data-dir " + (dir.Path() / "data").string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  auto png = engine::ReadPng(shot);
  ASSERT_TRUE(png.has_value());
  ASSERT_EQ(png->width, 720);
  ASSERT_EQ(png->height, 1560);
  auto pixel = [&](int x, int yFromTop) {
    std::size_t at = (static_cast<std::size_t>(yFromTop) * 720 + x) * 4;
    return std::array<int, 3>{png->rgba[at], png->rgba[at + 1], png->rgba[at + 2]};
  };
  std::array<int, 3> playButton = pixel(640, 690);   // the first row's green play button
  std::array<int, 3> litStar = pixel(199, 706);      // its first star, lit
  std::array<int, 3> priceButton = pixel(640, 1160); // the fourth row's gem price
  std::array<int, 3> rowCard = pixel(460, 760);      // the row's card between the buttons
  EXPECT_GT(playButton[1], playButton[0] + 60) << "green";
  EXPECT_GT(litStar[0], 200);
  EXPECT_GT(litStar[1], 150);
  EXPECT_LT(litStar[2], 120);
  EXPECT_GT(priceButton[2], priceButton[1] + 60) << "blue";
  EXPECT_LT(rowCard[0] + rowCard[1] + rowCard[2], 300) << "dark card";
}

}  // namespace
