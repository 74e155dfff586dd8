// The results screen on the booted game with the scripted ad network, after a
// run stood in for through the run control: the reward paid once per run, the
// star animation and what closing stops, the next song's unlock rules, and
// the recommended rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/GoogleADManager.h"
#include "data/config/ConfigData.h"
#include "data/profile/UserDataManager.h"
#include "engine/ads/ScriptedAdNetwork.h"
#include "screens/result/CelebratePanel.h"
#include "screens/run/RunControl.h"
#include "support/GameHarness.h"
#include "support/ScreenTests.h"
#include "ui/UIPanelManager.h"

namespace {

using engine::AdFormat;
using engine::ScriptedAdNetwork;
using engine::ScriptedShow;
using testing_support::GameHarness;

class ResultsScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::BootToScreens(game_));
    network_ = ScriptedAdNetwork::Current();
  }

  // The game controller is stood in for: its run's figures are the test's.
  GameSeams StandIn() {
    auto control = std::make_unique<RunControl>();
    control->playingID = [this] { return songId_; };
    control->playingName = [] { return std::string("Neon Drift"); };
    control->score = [this] { return score_; };
    control->starCount = [this] { return stars_; };
    control->gameReady = [this](int id) { readied_.push_back(id); };
    control->runSerial = [this] { return runSerial_; };
    GameSeams seams;
    seams.Provide(std::move(control));
    return seams;
  }

  /// A run's end: the controller counts the played game, then opens the screen.
  CelebratePanel* FinishRun(int stars, int score) {
    stars_ = stars;
    score_ = score;
    UserDataManager::Instance().UpdatePlayGameCount();
    runSerial_ += 1;
    return testing_support::OpenPanelView<CelebratePanel>(PanelType::CelebratePanel);
  }
  static float Scale(CelebratePanel* panel, int k) { return panel->starArr[k]->GetNode()->LocalScale().x; }
  static bool FireworksPlaying(CelebratePanel* panel) {
    for (auto& system : panel->particleArr)
      if (system->IsPlaying()) return true;
    return false;
  }

  GameHarness game_{{}, "Scenes/Main", nullptr, testing_support::WithGame(StandIn())};
  ScriptedAdNetwork* network_ = nullptr;
  int songId_ = 1001, score_ = 0, stars_ = 0;
  long long runSerial_ = 0;
  std::vector<int> readied_;
};

TEST_F(ResultsScreenTest, ThreeStarsPayOnceOnOpeningAndAppearOneAfterAnotherThenTheFireworks) {
  UserDataManager& profile = UserDataManager::Instance();
  const int gems = profile.TotalGold();
  CelebratePanel* panel = FinishRun(3, 240);
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->starArr.size(), 3u);
  EXPECT_EQ(profile.TotalGold(), gems + 150) << "paid when the screen opens";
  EXPECT_TRUE(panel->diamondTrans->ActiveSelf());
  EXPECT_EQ(panel->diamondText->text, "+150");
  EXPECT_EQ(panel->goldText->text, std::to_string(gems)) << "the flight brings the count up";
  EXPECT_EQ(panel->songNameText->text, "Neon Drift");
  EXPECT_EQ(panel->scoreText->text, "240");
  EXPECT_EQ(panel->maxScoreText->text, "BEST 240");
  EXPECT_EQ(profile.NewPlayer(), -1);
  EXPECT_EQ(profile.GetSongData(1001)->starCount, 3);

  game_.RunFor(0.95);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(Scale(panel, k), 0.0f) << k;
  EXPECT_EQ(panel->goldText->text, std::to_string(gems + 150));
  game_.RunFor(0.4);  // 1.35 s: the first bounce is over, the second under way
  EXPECT_FLOAT_EQ(Scale(panel, 0), 1.0f);
  EXPECT_GT(Scale(panel, 1), 1.0f);
  EXPECT_EQ(Scale(panel, 2), 0.0f);
  EXPECT_FALSE(FireworksPlaying(panel));
  game_.RunFor(0.6);  // 1.95 s
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(Scale(panel, k), 1.0f) << k;
  EXPECT_EQ(panel->starIndex, 3);
  EXPECT_TRUE(FireworksPlaying(panel));

  // Closed and opened again for the same run: nothing more is paid.
  UIPanelManager::Instance().ClosePanel(PanelType::CelebratePanel);
  EXPECT_FALSE(FireworksPlaying(panel));
  UIPanelManager::Instance().OpenPanel(PanelType::CelebratePanel);
  EXPECT_EQ(profile.TotalGold(), gems + 150);
  // The next run pays again.
  FinishRun(1, 10);
  EXPECT_EQ(profile.TotalGold(), gems + 200);
  EXPECT_EQ(panel->maxScoreText->text, "BEST 240") << "a worse run shows the stored best";
}

TEST_F(ResultsScreenTest, ClosingDuringTheFlightLosesNoGemsAndStopsTheStars) {
  UserDataManager& profile = UserDataManager::Instance();
  const int gems = profile.TotalGold();
  CelebratePanel* panel = FinishRun(2, 80);
  game_.RunFor(0.3);
  UIPanelManager::Instance().ClosePanel(PanelType::CelebratePanel);
  EXPECT_EQ(profile.TotalGold(), gems + 100);
  game_.RunFor(2.0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(Scale(panel, k), 0.0f) << "no star starts after the close";
  EXPECT_FALSE(FireworksPlaying(panel));
  EXPECT_EQ(panel->starIndex, 0);
}

TEST_F(ResultsScreenTest, NoStarsShowNoRewardAndNoAnimation) {
  const int gems = UserDataManager::Instance().TotalGold();
  CelebratePanel* panel = FinishRun(0, 12);
  EXPECT_FALSE(panel->diamondTrans->ActiveSelf());
  EXPECT_EQ(panel->diamondText->text, "+0");
  EXPECT_EQ(panel->goldText->text, std::to_string(gems));
  game_.RunFor(2.5);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(Scale(panel, k), 0.0f);
  EXPECT_FALSE(FireworksPlaying(panel));
  EXPECT_EQ(UserDataManager::Instance().TotalGold(), gems);
}

TEST_F(ResultsScreenTest, NextOffersAnAdOnlyForAnAdLockedSongAndStartsAnOwnedOrFreeOneAtOnce) {
  // A new profile owns none of the ad-locked songs: the last of them in the table comes first.
  CelebratePanel* panel = FinishRun(0, 1);
  EXPECT_EQ(panel->nextSongID, 2130);
  EXPECT_TRUE(panel->adImage->GetNode()->ActiveSelf());
  network_->QueueShow(AdFormat::Rewarded, ScriptedShow::ClosedEarly);
  panel->OnHandleNextBtn();
  game_.RunFor(0.5);
  EXPECT_TRUE(readied_.empty()) << "no reward, no song";
  EXPECT_FALSE(UserDataManager::Instance().IsExistSong(2130));
  ASSERT_TRUE(game_.RunUntil(testing_support::AdsAndTablesReady, 60.0));
  network_->QueueShow(AdFormat::Rewarded, ScriptedShow::RewardTwiceThenClosed);
  panel->OnHandleNextBtn();
  game_.RunFor(0.5);
  EXPECT_EQ(readied_, std::vector<int>{2130}) << "started once";
  EXPECT_TRUE(UserDataManager::Instance().IsExistSong(2130));

  // Every ad-locked song owned: the table's first song, free, no badge, no ad.
  for (int id : {1005, 1007, 1011}) UserDataManager::Instance().AddSong(id, 0, 0);
  FinishRun(0, 1);
  EXPECT_EQ(panel->nextSongID, 1001);
  EXPECT_FALSE(panel->adImage->GetNode()->ActiveSelf());
  const int shows = network_->ShowCount(AdFormat::Rewarded);
  panel->OnHandleNextBtn();
  EXPECT_EQ(readied_, (std::vector<int>{2130, 1001}));
  EXPECT_EQ(network_->ShowCount(AdFormat::Rewarded), shows);

  // A song sold for gems is never unlocked by an advertisement.
  std::vector<SongConfigure>& table = ConfigData::Instance().SongDataArr;
  std::rotate(table.begin(), table.begin() + 3, table.end());  // 1004 (300 gems) first
  FinishRun(0, 1);
  EXPECT_EQ(panel->nextSongID, 1004);
  EXPECT_FALSE(panel->adImage->GetNode()->ActiveSelf());
  panel->OnHandleNextBtn();
  game_.RunFor(0.5);
  EXPECT_EQ(network_->ShowCount(AdFormat::Rewarded), shows);
  EXPECT_FALSE(UserDataManager::Instance().IsExistSong(1004));
  EXPECT_EQ(readied_.size(), 2u);
}

TEST_F(ResultsScreenTest, TheRowsShowTheRecommendedSongsAndFewerSongsHideTheSurplusRows) {
  CelebratePanel* panel = FinishRun(0, 1);
  engine::Node* content = panel->songContentTrans.Get();
  ASSERT_EQ(content->ChildCount(), 6u);
  EXPECT_EQ(panel->itemArr[0]->SongID, 2130);
  for (engine::Node* row : content->Children()) EXPECT_TRUE(row->ActiveSelf());

  std::vector<SongConfigure>& table = ConfigData::Instance().SongDataArr;
  table.resize(3);  // 1001-1003
  FinishRun(0, 1);
  std::vector<bool> shown;
  for (engine::Node* row : content->Children()) shown.push_back(row->ActiveSelf());
  EXPECT_EQ(shown, (std::vector<bool>{true, true, true, false, false, false}));
  EXPECT_EQ(panel->itemArr[2]->SongID, 1003);

  // A row's play button starts its song.
  panel->itemArr[1]->OnHandlePlayBtnClick();
  EXPECT_EQ(readied_, std::vector<int>{1002});
}

TEST_F(ResultsScreenTest, AGemUnlockOnARecommendedRowShowsTheGemsLeftInTheCounter) {
  std::vector<SongConfigure>& table = ConfigData::Instance().SongDataArr;
  std::rotate(table.begin(), table.begin() + 3, table.end());  // 1004 (300 gems) early enough to have a row
  UserDataManager::Instance().UpdateGold(320);
  CelebratePanel* panel = FinishRun(0, 1);
  auto row = std::find_if(panel->itemArr.begin(), panel->itemArr.end(), [](auto& item) { return item->SongID == 1004; });
  ASSERT_NE(row, panel->itemArr.end());
  EXPECT_EQ(panel->goldText->text, "320");
  (*row)->OnHandleGoldBtnClick();
  EXPECT_EQ(readied_, std::vector<int>{1004});
  EXPECT_EQ(panel->goldText->text, "20");
}

}  // namespace
