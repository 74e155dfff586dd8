// The results screen after real runs of song 1009 on a short chart, played by
// the autoplay driver: the header and the share of the song reached, the
// graph's landings, misses, revives and sections, and the gems paid once per
// run whether the end-of-run interstitial showed or found no ad.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ads/GoogleADManager.h"
#include "core/MessageManager.h"
#include "data/profile/UserDataManager.h"
#include "engine/ads/ScriptedAdNetwork.h"
#include "gameplay/GameCtrl.h"
#include "gameplay/RunAutoplay.h"
#include "screens/result/CelebratePanel.h"
#include "screens/run/RunControl.h"
#include "support/RunFixture.h"
#include "support/ScreenTests.h"
#include "ui/UIPanelManager.h"

namespace {

using engine::AdFormat;
using engine::ScriptedAdNetwork;
using engine::ScriptedLoad;

constexpr int kSong = 1009;
constexpr int kStarGems = 3 * 50;

/// Ten blocks half a second apart from 1 s, a long one (a section start) fifth.
std::vector<SongConfig> Chart() {
  std::vector<SongConfig> chart = testing_support::Entries({1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 4.5f, 5.0f, 5.5f});
  chart[5].type = 22;
  return chart;
}

class ResultsOfARunTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::BootForRun(harness, root));
    MessageManager::AddListener<int, int>("OnHandleScore", [](int, int) {});
    // The results wait for the test: endless mode would go on to the next song.
    UserDataManager::Instance().UpdateEndless(0);
    RunAutoplay::Instance().Enable();
  }

  enum class Ad { None, Shown, NoFill };
  /// Readies the run and plays it until its results are open; with `ad` the
  /// run ends with an interstitial ready to be watched, or with none to show.
  CelebratePanel* PlayToResults(Ad ad = Ad::None) {
    if (ad == Ad::Shown) AdReady();
    EXPECT_TRUE(testing_support::ReadyRun(harness, kSong, Chart()));
    if (ad == Ad::NoFill) {
      // Taken away during the closing dash, a second before the end: too soon for another to load.
      EXPECT_TRUE(harness.RunUntil([] { return GameCtrl::Instance().GameState == GameState::GameDiamond; }, 30.0));
      NoFill();
    }
    EXPECT_TRUE(harness.RunUntil([] { return ResultsShown(); }, 30.0));
    return testing_support::PanelView<CelebratePanel>(PanelType::CelebratePanel);
  }
  static bool ResultsShown() {
    CelebratePanel* panel = testing_support::PanelView<CelebratePanel>(PanelType::CelebratePanel);
    return panel != nullptr && panel->panelObj.Get() != nullptr && panel->panelObj->ActiveInHierarchy() &&
           GameCtrl::Instance().GameState == GameState::GameEnd;
  }
  /// No interstitial to show: the one held is gone and the next load finds none.
  static void NoFill() {
    ScriptedAdNetwork::Current()->QueueLoad(AdFormat::Interstitial, ScriptedLoad::NoFill());
    GoogleADManager::Instance()->DestroyInterstitialAd();
  }
  /// An interstitial is ready, to be watched to its end (after a failed load
  /// the manager tries again after 2, 4, 8 ... s).
  void AdReady() {
    EXPECT_TRUE(harness.RunUntil([] { return GoogleADManager::Instance()->HasInterstitial(); }, 200.0));
  }

  testing_support::GameHarness harness;
  testing_support::RunFixtureRoot root;
};

TEST_F(ResultsOfARunTest, AFinishedRunReadsSongCompleteAndItsGraphHoldsEveryLandingAndTheSections) {
  CelebratePanel* results = PlayToResults();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->titleText->text, CelebratePanel::kCompleteTitle);
  EXPECT_EQ(results->reachedText->text, "100 %");
  const RunTrace& graphed = results->runGraph->Trace();
  const std::vector<SongConfig> chart = Chart();
  ASSERT_EQ(graphed.landings.size(), chart.size());
  for (std::size_t i = 0; i < chart.size(); ++i) {
    EXPECT_FLOAT_EQ(graphed.landings[i].time, chart[i].time) << i;
    EXPECT_FALSE(graphed.landings[i].miss) << i;
    EXPECT_LT(std::abs(graphed.landings[i].offset), 0.2f) << "autoplay lands in the streak band, block " << i;
  }
  EXPECT_EQ(graphed.sections, std::vector<float>{chart[5].time});
  EXPECT_TRUE(graphed.revives.empty());
  EXPECT_FLOAT_EQ(graphed.songSeconds, chart.back().time);
}

TEST_F(ResultsOfARunTest, ARunGivenUpOnTheReviveScreenReadsRunOverWithTheShareOfTheSongReached) {
  RunAutoplay::Instance().MissOnce(6);
  ASSERT_TRUE(testing_support::ReadyRun(harness, kSong, Chart()));
  ASSERT_TRUE(harness.RunUntil([] { return GameCtrl::Instance().GameState == GameState::GameDie; }, 20.0));
  // The revive screen's close button: the run ends there.
  UIPanelManager::Instance().ClosePanel(PanelType::DiePanel);
  RunControl::Get().OnHandleGameState(GameState::GameEnd);
  ASSERT_TRUE(harness.RunUntil([] { return ResultsShown(); }, 10.0));
  CelebratePanel* results = testing_support::PanelView<CelebratePanel>(PanelType::CelebratePanel);
  EXPECT_EQ(results->titleText->text, CelebratePanel::kRunOverTitle);
  // Block 6 at 4 s of a track that ends at 5.5 s.
  EXPECT_EQ(results->reachedText->text, std::to_string(static_cast<int>(std::floor(100.0 * 4.0 / 5.5))) + " %");
  const RunTrace& graphed = results->runGraph->Trace();
  ASSERT_EQ(graphed.landings.size(), 7u);
  EXPECT_TRUE(graphed.landings.back().miss);
  EXPECT_FLOAT_EQ(graphed.landings.back().time, 4.0f);
}

TEST_F(ResultsOfARunTest, ARevivedRunShowsItsMissAndRevivalAndStillReadsSongComplete) {
  RunAutoplay::Instance().MissOnce(3);
  CelebratePanel* results = PlayToResults();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->titleText->text, CelebratePanel::kCompleteTitle);
  const RunTrace& graphed = results->runGraph->Trace();
  int misses = 0;
  for (const RunTrace::Landing& landing : graphed.landings) misses += landing.miss ? 1 : 0;
  EXPECT_EQ(misses, 1);
  EXPECT_EQ(graphed.revives, std::vector<float>{2.5f}) << "put back on the missed block";
}

TEST_F(ResultsOfARunTest, EveryRunPaysItsGemsOnceWhetherTheInterstitialShowedOrFoundNoAd) {
  UserDataManager& profile = UserDataManager::Instance();
  const int start = profile.TotalGold();
  // The profile's first finished run never shows an interstitial.
  PlayToResults();
  EXPECT_EQ(profile.TotalGold(), start + kStarGems);
  // An ad shown, then none to show: the play count reads alike at both
  // openings (counted before the ad closes, not yet counted without one).
  PlayToResults(Ad::Shown);
  ASSERT_EQ(ScriptedAdNetwork::Current()->ShowCount(AdFormat::Interstitial), 1);
  EXPECT_EQ(profile.TotalGold(), start + 2 * kStarGems);
  PlayToResults(Ad::NoFill);
  EXPECT_EQ(ScriptedAdNetwork::Current()->ShowCount(AdFormat::Interstitial), 1);
  EXPECT_EQ(profile.TotalGold(), start + 3 * kStarGems);
  // And the other way round: no ad, then an ad shown.
  PlayToResults(Ad::NoFill);
  EXPECT_EQ(profile.TotalGold(), start + 4 * kStarGems);
  PlayToResults(Ad::Shown);
  EXPECT_EQ(ScriptedAdNetwork::Current()->ShowCount(AdFormat::Interstitial), 2);
  EXPECT_EQ(profile.TotalGold(), start + 5 * kStarGems);
  // Opening the results again for the same run pays nothing more.
  UIPanelManager::Instance().ClosePanel(PanelType::CelebratePanel);
  UIPanelManager::Instance().OpenPanel(PanelType::CelebratePanel);
  EXPECT_EQ(profile.TotalGold(), start + 5 * kStarGems);
}

}  // namespace
