// The revive screen on the booted game with the scripted ad network: what each
// kind of profile is offered, the countdown of each opening, and one decision
// per opening, however often and however fast the buttons are pressed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/GoogleADManager.h"
#include "data/profile/UserDataManager.h"
#include "engine/ads/ScriptedAdNetwork.h"
#include "engine/input/ScriptedInput.h"
#include "screens/revive/DiePanel.h"
#include "screens/run/RunControl.h"
#include "support/GameHarness.h"
#include "support/ScreenTests.h"
#include "ui/UIPanelManager.h"

namespace {

using engine::AdFormat;
using engine::ScriptedAdNetwork;
using engine::ScriptedLoad;
using engine::ScriptedShow;
using testing_support::GameHarness;

constexpr const char* kRoot = "Game/UIRoot/SecondLayer/DiePanel";

bool RewardedReady() {
  GoogleADManager* ads = GoogleADManager::Instance();
  return ads != nullptr && ads->HasRewarded();
}

class ReviveScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(game_.Boot());
    // The first loads of the ad manager.
    ASSERT_TRUE(game_.RunUntil(RewardedReady, 5.0));
    network_ = ScriptedAdNetwork::Current();
    // Start-up's loading screen would lie over this one and lead on to a run.
    UIPanelManager::Instance().DestroyPanel(PanelType::LoadingPanel);
    ASSERT_NE(network_, nullptr);
  }

  // The game controller is stood in for: the states the screen sends are only recorded.
  GameSeams StandIn() {
    auto control = std::make_unique<RunControl>();
    control->onHandleGameState = [this](GameState state) { states_.push_back(state); };
    GameSeams seams;
    seams.Provide(std::move(control));
    return seams;
  }

  DiePanel* Open(int newPlayer) {
    UserDataManager::Instance().UpdateNewPlayer(newPlayer);
    return testing_support::OpenPanelView<DiePanel>(PanelType::DiePanel);
  }
  bool Shown(const std::string& path) {
    engine::Node* node = game_.Find(std::string(kRoot) + path);
    return node != nullptr && node->ActiveInHierarchy();
  }
  void Tap(const std::string& path) { testing_support::Tap(game_, std::string(kRoot) + path, 3); }

  ScriptedAdNetwork* network_ = nullptr;
  std::vector<GameState> states_;
  GameHarness game_{{}, "Scenes/Main", nullptr, testing_support::WithGame(StandIn())};
};

TEST_F(ReviveScreenTest, EachProfileSeesOneWayToContinueAndTheCloseButtonOnlyOnceTheCountReadsOne) {
  struct Case {
    int newPlayer;
    bool free;
  };
  for (const Case c : {Case{1, true}, Case{0, false}, Case{-1, false}}) {
    DiePanel* panel = Open(c.newPlayer);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Shown(""), true);
    EXPECT_EQ(Shown("/Card/FreeBtn"), c.free) << c.newPlayer;
    EXPECT_EQ(Shown("/Card/ContinueBtn"), !c.free) << c.newPlayer;
    EXPECT_TRUE(GoogleADManager::Instance()->BannerWanted());

    EXPECT_EQ(panel->timeText->text, "3");
    EXPECT_FALSE(Shown("/CloseBtn"));
    game_.RunFor(1.1);
    EXPECT_EQ(panel->timeText->text, "2");
    game_.RunFor(0.8);  // 1.9 s
    EXPECT_FALSE(Shown("/CloseBtn"));
    game_.RunFor(0.2);  // 2.1 s
    EXPECT_EQ(panel->timeText->text, "1");
    EXPECT_TRUE(Shown("/CloseBtn"));
    UIPanelManager::Instance().ClosePanel(PanelType::DiePanel);
    EXPECT_FALSE(GoogleADManager::Instance()->BannerWanted());
  }
  EXPECT_TRUE(states_.empty()) << "opening and closing decides nothing";
}

TEST_F(ReviveScreenTest, ClosingCancelsTheCountdownAndEachOpeningCountsFromThreeAgain) {
  DiePanel* panel = Open(0);
  ASSERT_NE(panel->ringFill.Get(), nullptr);
  EXPECT_FLOAT_EQ(panel->ringFill->FillAmount(), 1.0f);
  game_.RunFor(1.5);
  // The ring around the count drains with it.
  EXPECT_NEAR(panel->ringFill->FillAmount(), 0.5f, 0.02f);
  UIPanelManager::Instance().ClosePanel(PanelType::DiePanel);
  game_.RunFor(0.3);
  Open(0);
  EXPECT_EQ(panel->timeText->text, "3");
  EXPECT_FLOAT_EQ(panel->ringFill->FillAmount(), 1.0f);
  game_.RunFor(1.8);  // the first countdown would be at 3.6 s and have shown the button
  EXPECT_EQ(panel->timeText->text, "2");
  EXPECT_FALSE(Shown("/CloseBtn"));
  game_.RunFor(0.3);
  EXPECT_TRUE(Shown("/CloseBtn"));
  game_.RunFor(1.0);
  EXPECT_FLOAT_EQ(panel->ringFill->FillAmount(), 0.0f) << "empty once the count is over";

  // Shown last time, hidden again on the next opening.
  Open(0);
  EXPECT_FALSE(Shown("/CloseBtn"));
}

TEST_F(ReviveScreenTest, OnePressDecidesTheOpeningAndTheOthersDoNothingUntilItOpensAgain) {
  Open(1);
  game_.RunFor(2.1);
  Tap("/Card/FreeBtn");
  EXPECT_EQ(states_, std::vector<GameState>{GameState::GameRevive});
  EXPECT_FALSE(Shown(""));

  // A second revive in the same run is offered just the same.
  Open(1);
  game_.RunFor(2.1);
  DiePanel* panel = Open(1);
  game_.RunFor(2.1);
  panel->OnHandleCloseBtn();
  panel->OnHandleFreeBtn();
  panel->OnHandleCloseBtn();
  EXPECT_EQ(states_, (std::vector<GameState>{GameState::GameRevive, GameState::GameEnd}));
}

TEST_F(ReviveScreenTest, ContinueRevivesOnlyOnTheRewardAndOnlyOnce) {
  struct Case {
    const char* name;
    ScriptedShow outcome;
    std::vector<GameState> states;
    bool stillOpen;
  };
  const Case cases[] = {
      {"watched", ScriptedShow::Watched, {GameState::GameRevive}, false},
      {"reward reported twice", ScriptedShow::RewardTwiceThenClosed, {GameState::GameRevive}, false},
      {"closed early", ScriptedShow::ClosedEarly, {}, true},
      {"failed to open", ScriptedShow::FailToOpen, {}, true},
  };
  for (const Case& c : cases) {
    states_.clear();
    ASSERT_TRUE(game_.RunUntil(RewardedReady, 60.0)) << c.name;
    DiePanel* panel = Open(0);
    network_->QueueShow(AdFormat::Rewarded, c.outcome);
    panel->OnHandleContinueBtn();
    panel->OnHandleContinueBtn();  // pressed again while the ad is up
    game_.RunFor(0.5);
    EXPECT_EQ(states_, c.states) << c.name;
    EXPECT_EQ(Shown(""), c.stillOpen) << c.name;
    if (c.stillOpen) {
      // The player may give up after all.
      game_.RunFor(2.1);
      Tap("/CloseBtn");
      EXPECT_EQ(states_, std::vector<GameState>{GameState::GameEnd}) << c.name;
    }
  }
  EXPECT_EQ(network_->ShowCount(AdFormat::Rewarded), 4);
}

TEST_F(ReviveScreenTest, WithoutARewardedAdTheTipShowsAndTheScreenStays) {
  // Use the loaded ad up; every later load (retries included) answers with no fill.
  for (int i = 0; i < 20; ++i) network_->QueueLoad(AdFormat::Rewarded, ScriptedLoad::NoFill());
  Open(0);
  network_->QueueShow(AdFormat::Rewarded, ScriptedShow::ClosedEarly);
  Tap("/Card/ContinueBtn");
  game_.RunFor(0.5);
  ASSERT_FALSE(GoogleADManager::Instance()->HasRewarded());
  Tap("/Card/ContinueBtn");
  engine::Node* tip = game_.Find("Game/UIRoot/ThirdLayer/TipPanel");
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->ActiveInHierarchy());
  EXPECT_TRUE(Shown(""));
  EXPECT_TRUE(states_.empty());
}

}  // namespace
