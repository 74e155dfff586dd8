// A returning player on the real game and a real song server: the loading
// screen leads to the song list, a remote song's play button downloads it
// behind the download screen and the run's screen opens; the next opening of
// the list auditions that song from the cache. The program started with its
// writable folder named relative to the working folder keeps the songs too.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/config/ConfigData.h"
#include "data/download/AssetBundleManager.h"
#include "data/download/SongLoader.h"
#include "engine/core/Settings.h"
#include "engine/ui/Text.h"
#include "screens/download/DownLoadPanel.h"
#include "screens/tip/TipPanel.h"
#include "data/profile/UserDataManager.h"
#include "engine/input/ScriptedInput.h"
#include "presentation/audio/AudioManager.h"
#include "screens/items/SongItem.h"
#include "screens/run/RunControl.h"
#include "support/GameHarness.h"
#include "support/RunProgram.h"
#include "support/SongServer.h"
#include "ui/UIPanelManager.h"

namespace {

using testing_support::GameHarness;

constexpr const char* kSongList = "Game/UIRoot/FirstLayer/SongPanel";
constexpr const char* kTip = "Game/UIRoot/ThirdLayer/TipPanel";

class SongListDownload : public ::testing::Test {
protected:
  void SetUp() override {
    server = std::make_unique<testing_support::SongServer>(std::filesystem::path(PULSETRACK_BINARY_DIR) / "song-server");
    ASSERT_TRUE(server->Running()) << server->StartError();
    game = std::make_unique<GameHarness>(std::map<std::string, std::string>{
        {"caBundle", server->CaFile().string()}, {"songServer", server->BaseUrl()}});
    ASSERT_TRUE(game->Boot());
  }
  /// Frames until `condition` holds, for at most 20 s of real time.
  bool RunUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      game->Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  bool Shown(const std::string& path) const {
    engine::Node* node = game->Find(path);
    return node != nullptr && node->ActiveInHierarchy();
  }

  std::unique_ptr<testing_support::SongServer> server;
  std::unique_ptr<GameHarness> game;
};

TEST_F(SongListDownload, ARemoteSongIsDownloadedOnceBehindTheDownloadScreenAndThenAuditionedFromTheCache) {
  UserDataManager::Instance().UpdateNewPlayer(-1);
  ASSERT_TRUE(RunUntil([this] { return Shown(kSongList); })) << "a returning player starts on the song list";
  ASSERT_EQ(SongItem::AuditionSongID, 1003) << "the new profile's last song, packaged";
  const std::filesystem::path cached = AssetBundleManager::SongCachePath(1002);
  ASSERT_FALSE(std::filesystem::exists(cached));

  ASSERT_TRUE(game->TapNode(std::string(kSongList) + "/SongList/Content/Row1/Bg/PlayBtn"));
  ASSERT_TRUE(RunUntil([this] { return Shown("Game/UIRoot/SecondLayer/DownLoadPanel"); }));
  ASSERT_TRUE(RunUntil([this] { return Shown("Game/UIRoot/FirstLayer/GamePanel"); }));
  EXPECT_FALSE(Shown(kSongList));
  EXPECT_FALSE(Shown("Game/UIRoot/SecondLayer/DownLoadPanel"));
  EXPECT_EQ(RunControl::Get().PlayingID(), 1002);
  EXPECT_TRUE(std::filesystem::exists(cached));
  EXPECT_EQ(server->RequestCount("/quavira/1002.mp3"), 1);
  EXPECT_EQ(UserDataManager::Instance().LastSongID(), 1002);

  // Back on the list: the last song is the downloaded one, auditioned from the cache.
  UIPanelManager::Instance().ClosePanel(PanelType::GamePanel);
  UIPanelManager::Instance().OpenPanel(PanelType::SongPanel);
  EXPECT_EQ(SongItem::AuditionSongID, 1002);
  game->Step(3);
  EXPECT_TRUE(AudioManager::Instance().IsAudioPlaying());
  EXPECT_EQ(AudioManager::Instance().LastAudioID, 1002);
  EXPECT_EQ(server->RequestCount("/quavira/1002.mp3"), 1);
  EXPECT_TRUE(game->Log().Errors().empty()) << game->Log().Errors().front();
}

TEST_F(SongListDownload, AFailedDownloadReturnsToTheSongListWithTheReasonAndThePlayButtonTriesAgain) {
  UserDataManager::Instance().UpdateNewPlayer(-1);
  ASSERT_TRUE(RunUntil([this] { return Shown(kSongList); }));
  // Nobody listens on this port: the server does not answer.
  engine::Settings::Get().Set("songServer", "https://127.0.0.1:" + std::to_string(testing_support::FreeLoopbackPort()));
  const std::string playButton = std::string(kSongList) + "/SongList/Content/Row1/Bg/PlayBtn";
  ASSERT_TRUE(game->TapNode(playButton));
  ASSERT_TRUE(RunUntil([this] { return Shown(kTip); }));
  const std::string tip = UIPanelManager::Instance().GetLogic(PanelType::TipPanel) != nullptr
                              ? dynamic_cast<TipPanel*>(UIPanelManager::Instance().GetLogic(PanelType::TipPanel)->uiPanel())->tipText->text
                              : "";
  const std::string said = std::string(SongLoader::kNotDownloaded) + SongLoader::kNoAnswer + " ";
  EXPECT_EQ(tip.rfind(said, 0), 0u) << tip;
  EXPECT_GT(tip.size(), said.size()) << "the transfer's own text follows";
  EXPECT_TRUE(Shown(kSongList));
  EXPECT_FALSE(Shown("Game/UIRoot/SecondLayer/DownLoadPanel"));
  EXPECT_FALSE(Shown("Game/UIRoot/FirstLayer/GamePanel"));

  // The server is back: the same play button gets the song and the run.
  engine::Settings::Get().Set("songServer", server->BaseUrl());
  game->RunFor(2.0);
  ASSERT_TRUE(game->TapNode(playButton));
  ASSERT_TRUE(RunUntil([this] { return Shown("Game/UIRoot/FirstLayer/GamePanel"); }));
  EXPECT_EQ(RunControl::Get().PlayingID(), 1002);
  EXPECT_TRUE(std::filesystem::exists(AssetBundleManager::SongCachePath(1002)));
}

TEST_F(SongListDownload, APackagedFirstSongIsReadiedWithoutADownloadScreen) {
  // A new player's first song ships with the game: no transfer, no download screen.
  bool downloadShown = false;
  ASSERT_TRUE(RunUntil([&] {
    downloadShown = downloadShown || Shown("Game/UIRoot/SecondLayer/DownLoadPanel");
    return Shown("Game/UIRoot/FirstLayer/GamePanel");
  }));
  EXPECT_EQ(RunControl::Get().PlayingID(), 1009);
  EXPECT_FALSE(downloadShown);
}

TEST_F(SongListDownload, TheDownloadScreensCancelAbortsTheTransferLeavesNoPartialFileAndReturnsToTheSongList) {
  UserDataManager::Instance().UpdateNewPlayer(-1);
  ASSERT_TRUE(RunUntil([this] { return Shown(kSongList); }));
  // Songs at 1 KB/s: the download is still running when the player gives up.
  engine::Settings::Get().Set("songServer", server->BaseUrl() + "/slow");
  ASSERT_TRUE(game->TapNode(std::string(kSongList) + "/SongList/Content/Row1/Bg/PlayBtn"));
  const std::filesystem::path cached = AssetBundleManager::SongCachePath(1002);
  std::filesystem::path part = cached;
  part += ".part";
  ASSERT_TRUE(RunUntil([&] { return Shown("Game/UIRoot/SecondLayer/DownLoadPanel") && std::filesystem::exists(part); }));
  game->RunFor(DownLoadPanel::kCloseBtnDelay + 0.2);
  ASSERT_TRUE(game->TapNode("Game/UIRoot/SecondLayer/DownLoadPanel/Card/CloseBtn"));
  game->Step(30);
  EXPECT_FALSE(Shown("Game/UIRoot/SecondLayer/DownLoadPanel"));
  EXPECT_TRUE(Shown(kSongList));
  EXPECT_FALSE(Shown("Game/UIRoot/FirstLayer/GamePanel"));
  EXPECT_FALSE(std::filesystem::exists(part));
  EXPECT_FALSE(std::filesystem::exists(cached));
  // The song list's audition may load; the cancelled download is gone.
  EXPECT_FALSE(AssetBundleManager::Instance().SongDownloading(1002));
}

// `--data-dir data` names a folder in the working folder: the song is
// downloaded into it, read back from there, and a second start plays the
// cached copy without asking the server again.
TEST(SongListDownloadFromTheCommandLine, AWritableFolderNamedRelativeToTheWorkingFolderKeepsTheSong) {
  testing_support::SongServer server(std::filesystem::path(PULSETRACK_BINARY_DIR) / "song-server",
                                     testing_support::BuiltAdsFolder());
  ASSERT_TRUE(server.Running()) << server.StartError();
  testing_support::TempDir dir;
  const std::vector<std::string> args = {"--headless", "--song", "1002", "--seconds", "6", "--data-dir", "data",
                                         "--set", "songServer=" + server.BaseUrl(),
                                         "--set", "adServer=" + server.BaseUrl() + "/ads",
                                         "--set", "caBundle=" + server.CaFile().string()};
  for (int start = 1; start <= 2; ++start) {
    testing_support::ProgramResult run =
        testing_support::RunProgram(testing_support::BuildProgram("pulsetrack"), args, dir.Path());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("errors=0 song=1002"), std::string::npos) << "start " << start << "\n" << run.out << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "data" / "Song" / "1002.mp3")) << "start " << start;
  }
  EXPECT_EQ(server.RequestCount("/quavira/1002.mp3"), 1);
}

}  // namespace
