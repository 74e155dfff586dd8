// The tip and download screens on the booted game, driven as the rest of the
// game drives them: open, then the message on the bus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MessageManager.h"
#include "data/config/ConfigData.h"
#include "engine/core/Settings.h"
#include "data/download/AssetBundleManager.h"
#include "data/download/TipNotice.h"
#include "engine/input/ScriptedInput.h"
#include "engine/net/ScriptedSocketServer.h"
#include "engine/ui/Text.h"
#include "presentation/audio/AudioManager.h"
#include "screens/download/DownLoadPanel.h"
#include "screens/tip/TipPanel.h"
#include "support/GameHarness.h"
#include "ui/UIPanelManager.h"

namespace {

using testing_support::GameHarness;

constexpr const char* kTipRoot = "Game/UIRoot/ThirdLayer/TipPanel";
constexpr const char* kDownLoadRoot = "Game/UIRoot/SecondLayer/DownLoadPanel";

// Finds a panel's view without opening it. Null when the panel has no logic yet or its view is of
// another type; a panel that was built and then hidden is still found.
template <class T>
T* View(PanelType type) {
  BaseLogic* logic = UIPanelManager::Instance().GetLogic(type);
  return logic != nullptr ? dynamic_cast<T*>(logic->uiPanel()) : nullptr;
}

// A booted game showing the achievement screen, standing in for the screen
// that asks for a tip or a run.
class TipAndDownLoadScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(game_.Boot());
    game_.Step();
  }
  // False both for a screen that was never built and for one that is hidden, itself or through a
  // parent.
  bool Shown(const char* path) {
    engine::Node* node = game_.Find(path);
    return node != nullptr && node->ActiveInHierarchy();
  }
  // Needs the tip screen to have been built, because the view is used without a null check. It
  // also works while the screen is hidden, which lets a test read where the box came to rest.
  float BoxHeight() { return View<TipPanel>(PanelType::TipPanel)->tipRectTrans->anchoredPosition.y; }

  GameHarness game_{{}, "Scenes/Main", [](engine::AppOptions& options) { options.panel = "AchievementPanel"; }};
};

TEST_F(TipAndDownLoadScreenTest, ASecondTipReplacesTheFirstRisesAgainFromTheBottomAndClosesASecondLater) {
  ShowTipMessage("The Gold is Lack!!");
  TipPanel* tip = View<TipPanel>(PanelType::TipPanel);
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(Shown(kTipRoot));
  EXPECT_TRUE(tip->tipRectTrans->GetNode()->ActiveSelf());
  game_.RunFor(0.5);
  const float halfway = BoxHeight();
  EXPECT_GT(halfway, 100.0f);
  EXPECT_LT(halfway, 300.0f);

  ShowTipMessage("Stay Tuned");
  EXPECT_EQ(tip->tipText->text, "Stay Tuned");
  game_.Step();
  EXPECT_LT(BoxHeight(), halfway / 2) << "the box starts again from height 0";
  game_.RunFor(0.8);  // 1.3 s after the first tip: the first rise would be over
  EXPECT_TRUE(Shown(kTipRoot));
  game_.RunFor(0.3);
  EXPECT_FALSE(Shown(kTipRoot));
  EXPECT_FLOAT_EQ(BoxHeight(), 300.0f);

  // The hidden screen still listens: the next tip shows it again from the bottom.
  ShowTipMessage("Rewarded ad is not ready yet.");
  EXPECT_TRUE(Shown(kTipRoot));
  EXPECT_EQ(tip->tipText->text, "Rewarded ad is not ready yet.");
  game_.Step();
  EXPECT_LT(BoxHeight(), 50.0f);
  EXPECT_TRUE(game_.Log().Errors().empty()) << game_.Log().Errors().front();
}

TEST_F(TipAndDownLoadScreenTest, ATipScreenOpenedWithoutAMessageClosesItselfAndLetsTapsThrough) {
  UIPanelManager::Instance().OpenPanel(PanelType::TipPanel);
  EXPECT_TRUE(Shown(kTipRoot));
  EXPECT_FALSE(View<TipPanel>(PanelType::TipPanel)->tipRectTrans->GetNode()->ActiveSelf());
  // The screen below still takes taps while the tip is up.
  ASSERT_TRUE(game_.TapNode("Game/UIRoot/SecondLayer/AchievementPanel/Card/CloseBtn"));
  game_.Step(2);
  EXPECT_FALSE(Shown("Game/UIRoot/SecondLayer/AchievementPanel"));
  game_.RunFor(TipPanel::kEmptyCloseTime + 0.1);
  EXPECT_FALSE(Shown(kTipRoot));
}

TEST_F(TipAndDownLoadScreenTest, TheDownLoadBarFollowsProgressAndTheCloseButtonShowsOnlyAfterTenSecondsOfOneOpen) {
  UIPanelManager::Instance().OpenPanel(PanelType::DownLoadPanel);
  DownLoadPanel* download = View<DownLoadPanel>(PanelType::DownLoadPanel);
  ASSERT_NE(download, nullptr);
  engine::Node* closeBtn = download->closeBtn->GetNode();
  EXPECT_FLOAT_EQ(download->progressImage->FillAmount(), 0.0f);
  EXPECT_FALSE(closeBtn->ActiveSelf());
  MessageManager::BroadMessage(DownLoadPanel::kDownLoadMessage, 0.4f);
  EXPECT_FLOAT_EQ(download->progressImage->FillAmount(), 0.4f);

  // Closed after 6 s and opened again: the old timer shows nothing, the bar is empty again.
  game_.RunFor(6.0);
  UIPanelManager::Instance().ClosePanel(PanelType::DownLoadPanel);
  game_.RunFor(1.0);
  UIPanelManager::Instance().OpenPanel(PanelType::DownLoadPanel);
  EXPECT_FLOAT_EQ(download->progressImage->FillAmount(), 0.0f);
  game_.RunFor(9.5);
  EXPECT_FALSE(closeBtn->ActiveSelf());
  game_.RunFor(0.6);
  EXPECT_TRUE(closeBtn->ActiveInHierarchy());

  UIPanelManager::Instance().OpenPanel(PanelType::DownLoadPanel);
  EXPECT_FALSE(closeBtn->ActiveSelf()) << "every open hides the button again";
}

TEST_F(TipAndDownLoadScreenTest, TheCloseButtonStopsTheDownloadAndOpensTheSongList) {
  testing_support::ScriptedSocketServer silent("", testing_support::ScriptedSocketServer::Ending::Silent);
  engine::Settings::Get().Set("songServer", silent.Url(""));
  ASSERT_TRUE(game_.RunUntil([] { return ConfigData::Instance().AllTablesLoaded(); }, 2.0));
  UIPanelManager::Instance().OpenPanel(PanelType::DownLoadPanel);
  int answers = 0;
  AssetBundleManager::Instance().DownLoadSong(
      1002, ObjectCallBack([&](std::any) { ++answers; }), FloatCallBack(), StringCallBack([&](std::string) { ++answers; }));
  ASSERT_GT(AssetBundleManager::Instance().QueueCount(), 0u);
  game_.RunFor(DownLoadPanel::kCloseBtnDelay + 0.1);
  ASSERT_TRUE(game_.TapNode(std::string(kDownLoadRoot) + "/Card/CloseBtn"));
  game_.Step(3);
  EXPECT_FALSE(Shown(kDownLoadRoot));
  EXPECT_TRUE(Shown("Game/UIRoot/FirstLayer/SongPanel"));
  // The song list's audition may load; the cancelled download is gone.
  EXPECT_FALSE(AssetBundleManager::Instance().SongDownloading(1002));
  game_.RunFor(1.0);
  EXPECT_EQ(answers, 0);
}

TEST_F(TipAndDownLoadScreenTest, ASongThatArrivesWithoutItsClipClosesTheDownLoadScreenAndShowsWhy) {
  // A loader that reads, then hands over something that is no clip.
  AudioManager::Instance().SetSongLoader([](int, auto, auto progress, auto fail) {
    progress(1.0f);
    fail("the song is not an audio clip: 1002");
  });
  UIPanelManager::Instance().OpenPanel(PanelType::DownLoadPanel);
  AudioManager::Instance().LoadAudio(1002, engine::Callback<int>([](int) { FAIL() << "no clip, no success"; }));
  EXPECT_FALSE(Shown(kDownLoadRoot));
  EXPECT_TRUE(Shown(kTipRoot));
  EXPECT_EQ(View<TipPanel>(PanelType::TipPanel)->tipText->text, "the song is not an audio clip: 1002");
  AudioManager::Instance().SetSongLoader({});
}

TEST_F(TipAndDownLoadScreenTest, TheBarShowsTheShareDownloadedAndNeverMovesBack) {
  struct Case {
    int songId;  // 1001 is packaged; 1002 comes from the server
    std::vector<float> reported, shown;
  };
  const Case cases[] = {
      // Half the transfer is half the bar; the reading that follows keeps it full.
      {1002, {0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f}, {0.0f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f}},
      {1001, {0.0f, 0.5f, 1.0f}, {0.0f, 0.5f, 1.0f}},
      {1002, {0.6f, 0.3f, 0.2f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f}},  // never moves back
  };
  ASSERT_TRUE(game_.RunUntil([] { return ConfigData::Instance().AllTablesLoaded(); }, 2.0));
  for (const Case& c : cases) {
    UIPanelManager::Instance().OpenPanel(PanelType::DownLoadPanel);
    DownLoadPanel* download = View<DownLoadPanel>(PanelType::DownLoadPanel);
    std::vector<float> shown;
    AudioManager::Instance().SetSongLoader([&](int, auto, auto progress, auto) {
      for (float p : c.reported) {
        progress(p);
        shown.push_back(download->progressImage->FillAmount());
      }
    });
    AudioManager::Instance().LoadAudio(c.songId, engine::Callback<int>());
    ASSERT_EQ(shown.size(), c.shown.size()) << c.songId;
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_FLOAT_EQ(shown[i], c.shown[i]) << c.songId << " step " << i;
  }
  AudioManager::Instance().SetSongLoader({});
}

}  // namespace
