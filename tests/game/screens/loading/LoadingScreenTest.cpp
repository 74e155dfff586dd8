// The loading screen as start-up opens it: splash, sliding banner, and where
// it leads once its time is up and the tables are in.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/config/ConfigData.h"
#include "data/download/AssetBundleManager.h"
#include "data/profile/UserDataManager.h"
#include "screens/loading/LoadingPanel.h"
#include "screens/run/RunControl.h"
#include "support/GameHarness.h"
#include "support/ScreenTests.h"
#include "ui/UIPanelManager.h"

namespace {

using testing_support::GameHarness;

constexpr const char* kRoot = "Game/UIRoot/ThirdLayer/LoadingPanel";

class LoadingScreenTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(game_.Boot()); }

  // The game controller is stood in for: a run readied is only recorded.
  GameSeams StandIn() {
    auto control = std::make_unique<RunControl>();
    control->gameReady = [this](int songId) {
      started_.push_back(songId);
      // Sampled inside the callback, because a check made after the run has started could not tell
      // whether the tables came first.
      tablesWhenStarted_ = ConfigData::Instance().AllTablesLoaded();
    };
    GameSeams seams;
    seams.Provide(std::move(control));
    return seams;
  }

  // A missing node counts as not shown, so this also answers after the panel has been taken apart.
  bool Shown() {
    engine::Node* node = game_.Find(kRoot);
    return node != nullptr && node->ActiveInHierarchy();
  }
  LoadingPanel* View() {
    return testing_support::PanelView<LoadingPanel>(PanelType::LoadingPanel);
  }
  bool SongListShown() {
    engine::Node* node = game_.Find("Game/UIRoot/FirstLayer/SongPanel");
    return UIPanelManager::Instance().GetLogic(PanelType::SongPanel) != nullptr && node != nullptr &&
           node->ActiveInHierarchy();
  }

  // Declared before game_, whose initializer calls StandIn(): the callback writes to these through
  // this, so they must be built earlier and destroyed later than the harness.
  std::vector<int> started_;
  bool tablesWhenStarted_ = false;
  GameHarness game_{{}, "Scenes/Main", nullptr, testing_support::WithGame(StandIn())};
};

TEST_F(LoadingScreenTest, ANewPlayerSeesTheSplashThenTheBannerAndGoesStraightIntoTheFirstSong) {
  game_.Step();
  LoadingPanel* loading = View();
  ASSERT_NE(loading, nullptr);
  ASSERT_TRUE(loading->iconBGObj && loading->tipRectTrans);
  EXPECT_TRUE(loading->iconBGObj->ActiveSelf());
  EXPECT_FLOAT_EQ(loading->tipRectTrans->anchoredPosition.y, -1000.0f);

  game_.RunFor(0.9);
  EXPECT_TRUE(loading->iconBGObj->ActiveSelf());
  EXPECT_FLOAT_EQ(loading->tipRectTrans->anchoredPosition.y, -1000.0f);
  game_.RunFor(0.15);
  EXPECT_FALSE(loading->iconBGObj->ActiveSelf());
  game_.RunFor(0.3);
  EXPECT_FLOAT_EQ(loading->tipRectTrans->anchoredPosition.y, -510.0f);

  game_.RunFor(1.5);  // 2.85 s
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(started_.empty());
  // Crosses the three second mark (2.85 + 0.2 = 3.05). The panel is gone afterwards, so the checks
  // use the node path and the manager, not loading.
  game_.RunFor(0.2);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(UIPanelManager::Instance().GetLogic(PanelType::LoadingPanel), nullptr) << "it runs once and is taken apart";
  EXPECT_EQ(started_, std::vector<int>{1009});
  EXPECT_FALSE(SongListShown());
  // Three more seconds show that the run is not readied a second time.
  game_.RunFor(3.0);
  EXPECT_EQ(started_.size(), 1u);
  EXPECT_TRUE(game_.Log().Errors().empty()) << game_.Log().Errors().front();
}

TEST_F(LoadingScreenTest, AReturningPlayerIsLedToTheSongListAfterThreeSeconds) {
  // Set before the first frame runs, so the screen never sees a new player.
  UserDataManager::Instance().UpdateNewPlayer(0);
  game_.RunFor(2.9);
  EXPECT_TRUE(Shown());
  EXPECT_FALSE(SongListShown());
  game_.RunFor(0.2);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(SongListShown());
  EXPECT_TRUE(started_.empty());
  const auto errors = game_.Log().Errors();
  // Only errors naming SongPanel fail the test; others are tolerated here.
  EXPECT_TRUE(std::none_of(errors.begin(), errors.end(), [](const std::string& e) {
    return e.find("SongPanel") != std::string::npos;
  })) << "the song list is built, not refused";
}

TEST_F(LoadingScreenTest, TheBannerSlidesInOnceEvenWhenOneLongFrameSkipsPastTheSecondSecond) {
  game_.RunFor(0.5);
  LoadingPanel* loading = View();
  ASSERT_NE(loading, nullptr);
  game_.App().RunFrame(1.6);  // from 0.5 s to 2.1 s in one frame
  EXPECT_FALSE(loading->iconBGObj->ActiveSelf());
  game_.RunFor(0.3);
  EXPECT_FLOAT_EQ(loading->tipRectTrans->anchoredPosition.y, -510.0f);
  // Moved away by hand, it is not slid in a second time.
  loading->tipRectTrans->anchoredPosition.y = -700.0f;
  // Ends at about 2.9 s, still short of the close, so loading can be read.
  game_.RunFor(0.5);
  EXPECT_FLOAT_EQ(loading->tipRectTrans->anchoredPosition.y, -700.0f);
}

TEST_F(LoadingScreenTest, TheScreenStaysUntilEveryTableHasArrivedAndAsksAgainForTheMissingOnes) {
  // The six table loads, queued by start-up in the first frame, are dropped before any of them arrives.
  game_.Step();
  ASSERT_FALSE(ConfigData::Instance().AllTablesLoaded());
  AssetBundleManager::Instance().DisposeDownRequest();
  game_.RunFor(2.0);
  ASSERT_FALSE(ConfigData::Instance().AllTablesLoaded());
  game_.RunFor(1.1);
  // Polls for up to 2 s more, since the repeated loads need time to arrive.
  ASSERT_TRUE(game_.RunUntil([&] { return !started_.empty(); }, 2.0));
  EXPECT_TRUE(tablesWhenStarted_);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(started_, std::vector<int>{1009});
}

}  // namespace
