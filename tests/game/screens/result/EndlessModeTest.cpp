// Endless mode on the results screen of the booted game, the run stood in for
// through the run control: a countdown readies the next free or owned song by
// itself, a touch or leaving stops it, and nothing moves on with the switch off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/config/ConfigData.h"
#include "data/profile/UserDataManager.h"
#include "engine/input/ScriptedInput.h"
#include "screens/result/CelebratePanel.h"
#include "screens/run/RunControl.h"
#include "support/GameHarness.h"
#include "ui/UIPanelManager.h"

namespace {

using testing_support::GameHarness;

constexpr float kWhole = EndlessNext::kWait + EndlessNext::kCount;

class EndlessModeTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(game_.Boot());
    ASSERT_TRUE(game_.RunUntil([] { return ConfigData::Instance().AllTablesLoaded(); }, 5.0));
    UIPanelManager::Instance().DestroyPanel(PanelType::LoadingPanel);
  }

  // The game controller is stood in for: its run's figures are the test's.
  GameSeams StandIn() {
    auto control = std::make_unique<RunControl>();
    control->playingID = [this] { return played_; };
    control->playingName = [] { return std::string("Neon Drift"); };
    control->score = [] { return 120; };
    control->starCount = [] { return 1; };
    control->gameReady = [this](int id) { readied_.push_back(id); };
    GameSeams seams;
    seams.Provide(std::move(control));
    return seams;
  }

  CelebratePanel* Finish(int songId) {
    played_ = songId;
    UserDataManager::Instance().UpdatePlayGameCount();
    UIPanelManager::Instance().OpenPanel(PanelType::CelebratePanel);
    BaseLogic* logic = UIPanelManager::Instance().GetLogic(PanelType::CelebratePanel);
    auto* panel = logic != nullptr ? dynamic_cast<CelebratePanel*>(logic->uiPanel()) : nullptr;
    if (panel != nullptr) tip_ = panel->endlessTip.Get();
    return panel;
  }
  /// The countdown line, or "" while it is hidden.
  std::string Tip() const { return tip_ != nullptr && tip_->GetNode()->ActiveSelf() ? tip_->text : ""; }

  GameHarness game_{{}, "Scenes/Main", nullptr, testing_support::WithGame(StandIn())};
  std::vector<int> readied_;
  int played_ = 1001;
  engine::Text* tip_ = nullptr;
};

TEST_F(EndlessModeTest, TheNextFreeOrOwnedSongIsReadiedAfterACountdown) {
  ASSERT_EQ(UserDataManager::Instance().Endless(), 1) << "a new profile plays endless";
  ASSERT_NE(Finish(1001), nullptr);
  game_.RunFor(EndlessNext::kWait - 0.5);
  EXPECT_EQ(Tip(), "") << "the stars and gems come first";
  game_.RunFor(1.0);
  EXPECT_EQ(Tip(), "Up next: Paper Lanterns in 5");
  game_.RunFor(3.0);
  EXPECT_EQ(Tip(), "Up next: Paper Lanterns in 2");
  EXPECT_TRUE(readied_.empty());
  game_.RunFor(1.6);
  EXPECT_EQ(readied_, std::vector<int>{1002});
  EXPECT_EQ(Tip(), "");
}

TEST_F(EndlessModeTest, TheNextSongSkipsWhatNeedsGemsOrAnAdvertisementAndGoesRound) {
  struct Case {
    int played;
    std::vector<int> owned;
    int next;
  };
  const Case cases[] = {
      {1003, {}, 1008},            // 1004 for gems, 1005 by advertisement, 1006, 1007 locked
      {1003, {1005}, 1005},        // an unlocked advertisement song
      {1009, {}, 1001},            // the end of the table goes round to the start
      {2130, {}, 1001},
  };
  for (const Case& c : cases) {
    for (int id : c.owned) UserDataManager::Instance().AddSong(id, 0, 0);
    EXPECT_EQ(EndlessNext::NextSong(c.played), c.next) << c.played;
  }
}

TEST_F(EndlessModeTest, ATouchOrLeavingStopsTheCountdown) {
  ASSERT_NE(Finish(1001), nullptr);
  game_.RunFor(EndlessNext::kWait + 1.0);
  ASSERT_EQ(Tip(), "Up next: Paper Lanterns in 4");
  // A tap on the song's name, which is no button.
  ASSERT_TRUE(engine::ScriptedInput::TapNode("SongName"));
  game_.RunFor(kWhole);
  EXPECT_TRUE(readied_.empty());
  EXPECT_EQ(Tip(), "");

  UIPanelManager::Instance().ClosePanel(PanelType::CelebratePanel);
  ASSERT_NE(Finish(1001), nullptr);
  game_.RunFor(EndlessNext::kWait + 1.0);
  UIPanelManager::Instance().ClosePanel(PanelType::CelebratePanel);
  game_.RunFor(kWhole);
  EXPECT_TRUE(readied_.empty());
}

TEST_F(EndlessModeTest, WithTheSwitchOffTheScreenWaitsForThePlayer) {
  UserDataManager::Instance().UpdateEndless(0);
  ASSERT_NE(Finish(1001), nullptr);
  game_.RunFor(kWhole + 1.0);
  EXPECT_TRUE(readied_.empty());
  EXPECT_EQ(Tip(), "");
}

}  // namespace
