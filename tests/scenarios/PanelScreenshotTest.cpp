// `pulsetrack --panel NAME --screenshot FILE` as a developer runs it: the
// screen is rendered offscreen at the design resolution and written out.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/render/Png.h"
#include "support/GameHarness.h"

namespace {

namespace fs = std::filesystem;
using Rgb = std::array<int, 3>;

// A capture at the design resolution, read back.
class Capture {
public:
  /// Runs `pulsetrack ARGS --screenshot <file> --data-dir <data>`; the data
  /// folder may be prepared first through DataDir().
  bool Take(const std::string& args) {
    fs::path shot = dir_.Path() / "shot.png";
    command_ = (Bin() / "pulsetrack").string() + " " + args + " --screenshot " + shot.string() + " --data-dir " +
               DataDir().string() + " >/dev/null 2>&1";
    if (std::system(command_.c_str()) != 0) return false;
    png_ = engine::ReadPng(shot);
    return png_.has_value() && png_->width == 720 && png_->height == 1560;
  }
  /// Stores `json` as the player's profile, encrypted as the game stores it.
  bool WriteProfile(const std::string& json) {
    fs::create_directories(DataDir() / "json");
    std::ofstream(dir_.Path() / "profile.json") << json;
    std::string encode = (Bin() / "ptool").string() + " profile encode " + (dir_.Path() / "profile.json").string() +
                         " " + (DataDir() / "json" / "user.rudarir").string() + " >/dev/null 2>&1";
    return std::system(encode.c_str()) == 0;
  }
  Rgb Pixel(int x, int yFromTop) const {
    std::size_t at = (static_cast<std::size_t>(yFromTop) * 720 + x) * 4;
    return Rgb{png_->rgba[at], png_->rgba[at + 1], png_->rgba[at + 2]};
  }
  int Brightness(int x, int yFromTop) const {
    Rgb rgb = Pixel(x, yFromTop);
    return rgb[0] + rgb[1] + rgb[2];
  }
  const std::string& Command() const { return command_; }

private:
  static fs::path Bin() { return fs::read_symlink("/proc/self/exe").parent_path(); }
  fs::path DataDir() const { return dir_.Path() / "data"; }

  testing_support::TempDir dir_;
  std::string command_;
  std::optional<engine::PixelImage> png_;
};

TEST(PanelScreenshot, TheAchievementScreenIsCapturedAtTheDesignResolution) {
  Capture capture;
  ASSERT_TRUE(capture.Take("--panel AchievementPanel")) << capture.Command();
  // The dimmed backdrop above the card, the card itself, and the gold of the trophy's cup.
  int backdrop = capture.Brightness(360, 100);
  Rgb trophy = capture.Pixel(322, 622);
  EXPECT_LT(backdrop, 60);
  EXPECT_GT(capture.Brightness(150, 800), backdrop + 40);
  EXPECT_GT(trophy[0], 200);
  EXPECT_GT(trophy[1], 150);
  EXPECT_LT(trophy[2], 120);
}

// A screen that flies in when it opens is captured once it has arrived, not
// on the third frame while it is still too small to see.
TEST(PanelScreenshot, AScreenThatFliesInIsCapturedOnceItHasArrived) {
  Capture capture;
  ASSERT_TRUE(capture.Take("--headless --panel SettingPanel")) << capture.Command();
  // The card's left margin beside the rows, against the backdrop below the card.
  EXPECT_GT(capture.Brightness(70, 700), capture.Brightness(360, 1450) + 40);
}

// A player who owns and finished some songs: the rows draw their icons, stars,
// prices and buttons where the layout puts them.
TEST(PanelScreenshot, TheSongListShowsItsRowsWithIconsStarsAndPrices) {
  Capture capture;
  ASSERT_TRUE(capture.WriteProfile(
      R"({"lastSongId": 1009, "totalGold": 350, "newPlayer": -1, "playerList": [1], "sceneList": [1],
          "songList": [{"songId": 1001, "starCount": 3, "score": 268}, {"songId": 1009, "starCount": 1, "score": 40}],
          "shopArr": [0, 0, 0, 0, 0, 0]})"));
  ASSERT_TRUE(capture.Take("--headless --seconds 1 --panel SongPanel")) << capture.Command();
  Rgb playButton = capture.Pixel(640, 690);    // the first row's green play button
  Rgb litStar = capture.Pixel(199, 706);       // its first star, lit
  Rgb priceButton = capture.Pixel(640, 1160);  // the fourth row's gem price
  EXPECT_GT(playButton[1], playButton[0] + 60) << "green";
  EXPECT_GT(litStar[0], 200);
  EXPECT_GT(litStar[1], 150);
  EXPECT_LT(litStar[2], 120);
  EXPECT_GT(priceButton[2], priceButton[1] + 60) << "blue";
  EXPECT_LT(capture.Brightness(460, 760), 300) << "the row's card between the buttons is dark";
}

}  // namespace
