/*
 * Drives the ad manager against a scripted network that answers loads and shows as each test
 * queues them, on a clock moved frame by frame, so waits of seconds take no real time. The fixture
 * hands the network to the services, fills the settings with unit ids, and creates the manager, by
 * default running it past its start loads. Tests queue an outcome before the call that will use
 * it, run some frames for the answer to arrive, then read the result from the network's counts,
 * the captured log and the callbacks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/GoogleADManager.h"
#include "core/MessageManager.h"
#include "engine/ads/MobileAds.h"
#include "engine/ads/ScriptedAdNetwork.h"
#include "engine/app/Services.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/scene/World.h"
#include "engine/timer/TimerService.h"
#include "ui/UIPanelManager.h"

namespace {

using engine::AdFormat;
using engine::ScriptedAdNetwork;
using engine::ScriptedLoad;
using engine::ScriptedShow;

constexpr double kFrame = 1.0 / 60.0;

// The manager on its own node, the scripted network, and the parts of the
// frame loop it lives on: the ad step, the update, the timers.
class GoogleADManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto scripted = std::make_unique<ScriptedAdNetwork>();
    // Taken before ownership moves into the seams, because the unique_ptr is empty afterwards. The
    // tests use this pointer but do not own the network.
    network = scripted.get();
    engine::ServiceSeams seams;
    seams.adNetwork = std::move(scripted);
    services = std::make_unique<engine::Services>(std::move(seams));
    // The clock and the settings are shared by the whole process, so both are put back to a known
    // state before the manager can read them.
    engine::Clock::Main().Reset();
    engine::Settings& settings = engine::Settings::Get();
    settings.Clear();
    settings.Set("ads.bannerId", "unit-banner");
    settings.Set("ads.interstitialId", "unit-interstitial");
    settings.Set("ads.rewardedId", "unit-rewarded");
    settings.Set("ads.appOpenId", "unit-appopen");
  }
  void TearDown() override {
    // The world goes first, so the manager leaves while the ad layer, the timers and the network
    // it works with still exist. The services, which were given the network, go last.
    engine::World::Get().Clear();
    engine::MobileAds::Shutdown();
    engine::TimerService::Get().CancelAll();
    MessageManager::ClearAllMessage();
    engine::Settings::Get().Clear();
    services.reset();
  }

  /// Makes the manager; `ready` runs its start and the whole request routine.
  GoogleADManager& Make(bool ready = true) {
    engine::Node* node = engine::World::Get().CreateNode("GoogleADManager");
    manager = node->AddComponent<GoogleADManager>();
    // The start loads come at about 0, 1 and 2 seconds, so 2.5 seconds covers the last one and its
    // answer.
    if (ready) RunFor(2.5);
    return *manager;
  }
  // The clock moves first, so that the ad step, the update and the timers all work at the new
  // frame's time.
  void Frame() {
    engine::Clock::Main().Advance(kFrame);
    engine::MobileAds::Update(static_cast<float>(kFrame));
    engine::World::Get().RunUpdate();
    engine::TimerService::Get().Step(static_cast<float>(kFrame), static_cast<float>(kFrame));
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // Adding 0.5 rounds to the nearest frame. One sixtieth has no exact binary form, so 2.5 / kFrame
  // may land just under 150, and plain truncation would then lose a frame.
  void RunFor(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }

  std::unique_ptr<engine::Services> services;
  ScriptedAdNetwork* network = nullptr;
  GoogleADManager* manager = nullptr;
  engine::CaptureSink log;
};

TEST_F(GoogleADManagerTest, StartLoadsBannerThenRewardedThenInterstitialOneSecondApart) {
  GoogleADManager& ads = Make(false);
  EXPECT_EQ(GoogleADManager::Instance(), &ads);
  EXPECT_TRUE(network->Loads().empty()) << "nothing before the first frame";
  RunFor(3.0);
  const auto& loads = network->Loads();
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(loads[0].format, AdFormat::Banner);
  EXPECT_EQ(loads[0].unitId, "unit-banner");
  EXPECT_EQ(loads[1].format, AdFormat::Rewarded);
  EXPECT_EQ(loads[1].unitId, "unit-rewarded");
  EXPECT_EQ(loads[2].format, AdFormat::Interstitial);
  EXPECT_EQ(loads[2].unitId, "unit-interstitial");
  // Loads can only start on a frame, so the one second between them may be off by a frame or so.
  EXPECT_NEAR(loads[1].time - loads[0].time, 1.0, 2 * kFrame);
  EXPECT_NEAR(loads[2].time - loads[1].time, 1.0, 2 * kFrame);
  // The app open ad is not part of the start routine; the tests that need one call LoadAppOpenAd.
  EXPECT_EQ(network->LoadCount(AdFormat::AppOpen), 0);
  // The scripted response ids count loads across formats: the banner, loaded first, gets
  // scripted-1 and the rewarded ad scripted-2.
  for (const char* line : {"Creating banner view.", "Banner view created.", "Loading banner ad.", "Loading rewarded ad.",
                           "Loading interstitial ad.", "Banner view loaded an ad with response : { \"ResponseId\": \"scripted-1\", \"AdSource\": \"scripted\" }",
                           "Rewarded ad loaded with response : { \"ResponseId\": \"scripted-2\", \"AdSource\": \"scripted\" }"}) {
    EXPECT_TRUE(log.HasInfo(line)) << line;
  }
  EXPECT_TRUE(ads.HasRewarded());
  EXPECT_TRUE(ads.HasInterstitial());
}

TEST_F(GoogleADManagerTest, InstanceMakesTheManagerWhenNoSceneHasOneAndASecondLeavesTheFirstInCharge) {
  // Instance creates the manager here, so the fixture's own manager pointer stays null and the
  // test keeps the returned one.
  GoogleADManager* made = GoogleADManager::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(GoogleADManager::Instance(), made);
  RunFor(2.5);
  EXPECT_EQ(network->LoadCount(AdFormat::Banner), 1);
  engine::World::Get().CreateNode("Second")->AddComponent<GoogleADManager>();
  // As long as a full start routine takes, so a second set of loads would have shown up by now.
  RunFor(2.5);
  EXPECT_EQ(GoogleADManager::Instance(), made);
  EXPECT_EQ(network->LoadCount(AdFormat::Banner), 1) << "the second one loads nothing";
}

TEST_F(GoogleADManagerTest, LoadFailuresAreLoggedWithTheirKindsText) {
  // Queued before Make, because the start routine uses up the first three outcomes. Each format
  // has its own queue, so the order of these lines does not matter; the app open outcome waits for
  // LoadAppOpenAd.
  network->QueueLoad(AdFormat::Rewarded, ScriptedLoad::NoAnswer());
  network->QueueLoad(AdFormat::Interstitial, ScriptedLoad::Fail("Network error: refused"));
  network->QueueLoad(AdFormat::Banner, ScriptedLoad::NoFill());
  network->QueueLoad(AdFormat::AppOpen, ScriptedLoad::NoAnswer());
  GoogleADManager& ads = Make();
  ads.LoadAppOpenAd();
  Frames(2);
  // A network with no ad to give is no fault: an information line, not counted as an error.
  EXPECT_TRUE(log.HasInfo("Banner view failed to load an ad with error : No fill."));
  // The whole list is compared, so the order counts as well: rewarded fails at about 1 second,
  // interstitial at about 2, app open last. A banner line among the errors would fail this too.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "Unexpected error: Rewarded load event fired with null ad and null error.",
                              "Interstitial ad failed to load an ad with error : Network error: refused",
                              "Unexpected error: App open ad load event fired with  null ad and null error.",
                          }));
  EXPECT_FALSE(ads.HasRewarded());
  EXPECT_FALSE(ads.HasInterstitial());
}

TEST_F(GoogleADManagerTest, AFailedLoadIsTriedAgainAfterAGrowingWait) {
  network->QueueLoad(AdFormat::Interstitial, ScriptedLoad::Fail("Network error: down"));
  network->QueueLoad(AdFormat::Interstitial, ScriptedLoad::Fail("Network error: down"));
  GoogleADManager& ads = Make();
  // The first interstitial load comes at about 2 seconds and this run ends at about 10.5. Both
  // retries, after one and then two first waits, must fit in between, so a kFirstWait above
  // roughly 2.8 seconds would need a longer run.
  RunFor(8.0);
  std::vector<double> times;
  for (const auto& load : network->Loads()) {
    if (load.format == AdFormat::Interstitial) times.push_back(load.time);
  }
  ASSERT_EQ(times.size(), 3u);
  EXPECT_NEAR(times[1] - times[0], LoadRetry::kFirstWait, 3 * kFrame);
  // The second wait is twice the first. With only two failures queued, the third load succeeds and
  // no fourth follows.
  EXPECT_NEAR(times[2] - times[1], 2 * LoadRetry::kFirstWait, 3 * kFrame);
  EXPECT_TRUE(ads.HasInterstitial());
}

TEST_F(GoogleADManagerTest, AskingForAKindThatFailedToLoadLoadsItAtOnce) {
  network->QueueLoad(AdFormat::Rewarded, ScriptedLoad::NoFill());
  GoogleADManager& ads = Make();
  // Needs the retry to be still pending: the load failed at about 1 second and Make stops at 2.5,
  // so kFirstWait has to be longer than about 1.5 seconds.
  ASSERT_FALSE(ads.HasRewarded());
  const int loads = network->LoadCount(AdFormat::Rewarded);
  ads.ShowRewardedAd([] {});
  // No frame has run since the call, so the new load starts inside ShowRewardedAd itself.
  EXPECT_EQ(network->LoadCount(AdFormat::Rewarded), loads + 1);
  Frames(2);
  EXPECT_TRUE(ads.HasRewarded());
  // The waiting retry was dropped for the new load.
  RunFor(3.0);
  // The clock is now at about 5.5 seconds, past the time when the retry for the failure at 1
  // second would have come due.
  EXPECT_EQ(network->LoadCount(AdFormat::Rewarded), loads + 1);
}

TEST_F(GoogleADManagerTest, RewardRunsOnlyWhenEarnedAndOncePerShow) {
  struct Case {
    const char* name;
    ScriptedShow outcome;
    int rewards;
  };
  const Case cases[] = {
      {"watched", ScriptedShow::Watched, 1},
      {"reward then closed", ScriptedShow::RewardThenClosed, 1},
      {"closed then reward", ScriptedShow::ClosedThenReward, 1},
      {"reward reported twice", ScriptedShow::RewardTwiceThenClosed, 1},
      {"closed early", ScriptedShow::ClosedEarly, 0},
      {"failed to open", ScriptedShow::FailToOpen, 0},
  };
  GoogleADManager& ads = Make();
  for (const Case& c : cases) {
    // One manager serves all the cases. A show uses up its ad, so this holds only if the previous
    // case ended with a fresh one loaded.
    ASSERT_TRUE(ads.HasRewarded()) << c.name;
    network->QueueShow(AdFormat::Rewarded, c.outcome);
    const int loads = network->LoadCount(AdFormat::Rewarded);
    int rewards = 0;
    int fails = 0;
    // Cleared for each case, so the log counts below belong to this show alone.
    log.Clear();
    // The callbacks refer to counters that live for one pass of the loop, so the ad must be
    // finished within the run below.
    ads.ShowRewardedAd([&] { ++rewards; }, [&] { ++fails; });
    RunFor(3.0);
    EXPECT_EQ(rewards, c.rewards) << c.name;
    // The failure callback stays silent even when the ad is closed early or fails to open; it is
    // for having no ad ready, as the next test shows.
    EXPECT_EQ(fails, 0) << c.name;
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Rewarded ad granted a reward: 1 reward"), c.rewards) << c.name;
    EXPECT_TRUE(log.HasInfo("Showing rewarded ad.")) << c.name;
    EXPECT_EQ(network->LoadCount(AdFormat::Rewarded), loads + 1) << c.name << ": a new one is loaded";
    EXPECT_FALSE(ads.FullScreenShowing()) << c.name;
  }
  // Found only because the failing case is the last one: an error from an earlier case would have
  // been wiped by the log.Clear that starts the next.
  EXPECT_TRUE(log.HasError("Rewarded ad failed to open full screen content with error : The scripted ad failed to open."));
}

TEST_F(GoogleADManagerTest, NoRewardedAdReadyOpensTheTipAndRunsOnlyTheFailure) {
  network->QueueLoad(AdFormat::Rewarded, ScriptedLoad::NoFill());
  GoogleADManager& ads = Make();
  // The tip screen is asked for before its text goes out.
  std::vector<std::string> order;
  MessageManager::AddListener<std::string>("OnHandleTipMessage", [&](std::string text) {
    // The panel cannot be opened in this test, so the request for it leaves an error line. Finding
    // that line already in the log when the text arrives proves that the request came first.
    for (const std::string& error : log.Errors()) {
      if (error == std::string(UIPanelManager::kTypeNotExist) + "TipPanel") order.push_back("open TipPanel");
    }
    order.push_back(text);
  });
  int rewards = 0;
  int fails = 0;
  ads.ShowRewardedAd([&] { ++rewards; }, [&] { ++fails; });
  EXPECT_EQ(rewards, 0);
  // No frame has run since the call, so the failure callback ran inside ShowRewardedAd.
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(order, (std::vector<std::string>{"open TipPanel", "Rewarded ad is not ready yet."}));
  EXPECT_EQ(network->ShowCount(AdFormat::Rewarded), 0);
}

TEST_F(GoogleADManagerTest, TheInterstitialContinuationRunsOnceWhenTheAdEnds) {
  struct Case {
    const char* name;
    ScriptedShow outcome;
  };
  // Failing to open counts as an end too: the game goes on through the continuation, and without
  // it would be stuck behind an ad that never appeared.
  const Case cases[] = {{"closed", ScriptedShow::Watched}, {"failed to open", ScriptedShow::FailToOpen}};
  GoogleADManager& ads = Make();
  for (const Case& c : cases) {
    ASSERT_TRUE(ads.HasInterstitial()) << c.name;
    network->QueueShow(AdFormat::Interstitial, c.outcome);
    int runs = 0;
    ads.ShowInterstitialAd([&] { ++runs; });
    EXPECT_EQ(runs, 0) << c.name << ": not before the ad ends";
    RunFor(3.0);
    EXPECT_EQ(runs, 1) << c.name;
    EXPECT_TRUE(ads.HasInterstitial()) << c.name << ": the next one is loaded";
  }
  // The log is not cleared between these cases, so the lines of both are still there.
  EXPECT_TRUE(log.HasInfo("Interstitial ad full screen content closed."));
  EXPECT_TRUE(log.HasError("Interstitial ad failed to open full screen content with error : The scripted ad failed to open."));
}

TEST_F(GoogleADManagerTest, WithoutAnInterstitialTheContinuationRunsAtOnce) {
  network->QueueLoad(AdFormat::Interstitial, ScriptedLoad::NoFill());
  GoogleADManager& ads = Make();
  int runs = 0;
  ads.ShowInterstitialAd([&] { ++runs; });
  // Runs inside the call, before any frame, as there is no ad to wait for.
  EXPECT_EQ(runs, 1);
  ads.ShowInterstitialAd({});  // no continuation: nothing to run
  RunFor(3.0);
  // An interstitial that loads during those three seconds must neither be shown late nor run the
  // continuation again.
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(network->ShowCount(AdFormat::Interstitial), 0);
}

TEST_F(GoogleADManagerTest, ASecondShowWhileOneShowsIsRefusedAndEveryContinuationRunsOnce) {
  GoogleADManager& ads = Make();
  // This ad stays up until CloseShowing, which keeps the later shows inside its time on screen.
  network->QueueShow(AdFormat::Interstitial, ScriptedShow::StaysOpen);
  std::vector<int> runs;
  ads.ShowInterstitialAd([&] { runs.push_back(1); });
  Frames(2);
  ads.ShowInterstitialAd([&] { runs.push_back(2); });
  int rewards = 0;
  ads.ShowRewardedAd([&] { ++rewards; });
  Frames(2);
  // The refused show's continuation must not run now, because the first ad still covers the game.
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(network->ShowCount(AdFormat::Interstitial), 1);
  EXPECT_EQ(network->ShowCount(AdFormat::Rewarded), 0);
  // One refusal for the second interstitial and one for the rewarded ad: a single full screen ad
  // blocks both kinds.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, GoogleADManager::kShowRefused), 2);
  network->CloseShowing();
  Frames(2);
  // The refused interstitial's continuation was kept and follows the first one's when the ad
  // closes. The refused rewarded show gives nothing, since no reward was earned.
  EXPECT_EQ(runs, (std::vector<int>{1, 2}));
  EXPECT_EQ(rewards, 0);
}

TEST_F(GoogleADManagerTest, AnAdGoneInTheBackgroundStillLetsTheGameGoOn) {
  GoogleADManager& ads = Make();
  network->QueueShow(AdFormat::Interstitial, ScriptedShow::GoneInBackground);
  int runs = 0;
  ads.ShowInterstitialAd([&] { ++runs; });
  Frames(2);
  // The fixture has no application loop to pass the pause on, so the test tells both the ad layer
  // and the manager, and does the same on the return.
  engine::MobileAds::OnApplicationPause(true);
  ads.OnApplicationPause(true);
  RunFor(2.0);
  EXPECT_EQ(runs, 0) << "nothing while in the background";
  engine::MobileAds::OnApplicationPause(false);
  ads.OnApplicationPause(false);
  RunFor(2.0);
  // Exactly one run after the return. The show also has to count as over and a new interstitial be
  // loaded, or later shows would be refused or find no ad.
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(ads.FullScreenShowing());
  EXPECT_TRUE(ads.HasInterstitial());
}

TEST_F(GoogleADManagerTest, AnAdStillShowingAfterTheBackgroundKeepsItsContinuation) {
  GoogleADManager& ads = Make();
  network->QueueShow(AdFormat::Interstitial, ScriptedShow::StaysOpen);
  int runs = 0;
  ads.ShowInterstitialAd([&] { ++runs; });
  Frames(2);
  ads.OnApplicationPause(true);
  ads.OnApplicationPause(false);
  // The same two seconds after the return that release the continuation when the ad is gone. Here
  // the ad is still open, so coming back must not be taken for its end.
  RunFor(2.0);
  EXPECT_EQ(runs, 0);
  network->CloseShowing();
  Frames(2);
  EXPECT_EQ(runs, 1);
}

TEST_F(GoogleADManagerTest, TheBannerStaysUpWhileAnyScreenThatAskedIsOpen) {
  GoogleADManager& ads = Make(false);
  // Only the addresses of these variables matter: each stands for one screen as the owner of its
  // banner wish.
  int settingsScreen = 0, shopScreen = 0, songList = 0;
  // Asked for before the banner view exists. The wish is kept and takes effect once the start
  // routine has made the view.
  ads.ShowBanner(true, &settingsScreen);
  EXPECT_TRUE(log.Lines().empty()) << "nothing happens before the banner view exists";
  RunFor(2.5);
  EXPECT_TRUE(network->BannerVisible()) << "the screen's earlier wish holds";
  ads.ShowBanner(true, &shopScreen);
  ads.ShowBanner(false, &shopScreen);
  // The shop withdrew only its own wish; the settings screen's still holds the banner up until the
  // next call withdraws that as well.
  EXPECT_TRUE(network->BannerVisible());
  ads.ShowBanner(false, &settingsScreen);
  EXPECT_FALSE(network->BannerVisible());
  ads.ShowBanner(true, &settingsScreen);
  ads.ShowBanner(false, &songList);  // a screen that only hides it
  // A hide from an owner that never asked takes the banner down although the settings screen's
  // wish was just renewed. The shop's hide above differed in that the shop had asked.
  EXPECT_FALSE(network->BannerVisible());
  // Hiding logs this line too. Five calls came after the banner view existed; the first, made
  // before that, adds none.
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "Showing banner view."), 5);
}

TEST_F(GoogleADManagerTest, ABannerNobodyAskedForStaysHidden) {
  Make();
  // The banner has loaded by now, but loading alone does not bring it up.
  EXPECT_FALSE(network->BannerVisible());
  manager->DestroyBannerAd();
  EXPECT_TRUE(log.HasInfo("Destroying banner view."));
  EXPECT_FALSE(manager->HasBannerView());
}

TEST_F(GoogleADManagerTest, AdEventsAreLoggedWithTheirValues) {
  GoogleADManager& ads = Make();
  // Set before the ad is shown, so that its paid event carries this value and currency.
  network->SetPaid({4200, "EUR"});
  ads.ShowBanner(true);
  // Kept open so that the click below reaches an ad that is still on the screen.
  network->QueueShow(AdFormat::Interstitial, ScriptedShow::StaysOpen);
  ads.ShowInterstitialAd({});
  Frames(2);
  network->Click();
  network->CloseShowing();
  Frames(2);
  for (const char* line : {"Interstitial ad full screen content opened.", "Interstitial ad recorded an impression.",
                           "Interstitial ad paid 4200 EUR.", "Interstitial ad was clicked.",
                           "Interstitial ad full screen content closed.", "Banner view recorded an impression."}) {
    EXPECT_TRUE(log.HasInfo(line)) << line;
  }
}

TEST_F(GoogleADManagerTest, AnAppOpenAdShowsOnlyWithinFourHoursOfItsLoad) {
  GoogleADManager& ads = Make();
  auto start = std::chrono::system_clock::now();
  auto clock = start;
  // The manager reads the time through this hook. The lambda refers to the local variable, so
  // assigning to clock moves the manager's time by hours without running a frame.
  ads.now = [&] { return clock; };
  ads.ShowAppOpenAd();
  EXPECT_TRUE(log.HasError("App open ad is not ready yet.")) << "none loaded";
  ads.LoadAppOpenAd();
  Frames(2);
  ASSERT_TRUE(ads.HasAppOpen());
  // Equal to the tick, because the replaced clock stands still while the ad loads.
  EXPECT_EQ(ads.appOpenExpireTime, start + std::chrono::hours(4));
  clock = start + std::chrono::hours(4) + std::chrono::seconds(1);
  // The same error was logged above when no ad was loaded, so without this the next check would
  // pass on the old line.
  log.Clear();
  ads.ShowAppOpenAd();
  EXPECT_TRUE(log.HasError("App open ad is not ready yet."));
  EXPECT_EQ(network->ShowCount(AdFormat::AppOpen), 0);
  // Back at three hours the show goes ahead, so the refusal at four hours and one second came from
  // the age of the ad.
  clock = start + std::chrono::hours(3);
  ads.ShowAppOpenAd();
  EXPECT_TRUE(log.HasInfo("Showing app open ad."));
  Frames(2);
  EXPECT_EQ(network->ShowCount(AdFormat::AppOpen), 1);
  EXPECT_TRUE(log.HasInfo("App open ad full screen content closed."));
  EXPECT_TRUE(log.HasInfo("Loading app open ad.")) << "reloaded after its close";
}

TEST_F(GoogleADManagerTest, TheInspectorReportsThroughTheErrorLog) {
  GoogleADManager& ads = Make();
  ads.OpenAdInspector();
  Frames(1);
  network->SetInspectorError("no inspector here");
  ads.OpenAdInspector();
  Frames(1);
  // Every inspector line goes to the error log, success included. The full list is compared, so it
  // also requires the start routine to have logged no error.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Open ad Inspector.", "Ad Inspector opened successfully.", "Open ad Inspector.",
                                                    "ad Inspector failed to open with error: no inspector here"}));
}

}  // namespace
