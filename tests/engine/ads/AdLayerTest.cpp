/*
 * Checks how ads load, show and report events, with a scripted network in place of a real ad
 * server. A test queues an outcome on that network, makes the Load or Show call it is meant for,
 * then steps frames by hand, because answers and events are handed out by the frame step and not
 * inside the call. Every test starts on fresh services built in SetUp. The last two tests replace
 * the scripted network, one through the settings and one by handing in another network.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/BannerView.h"
#include "engine/ads/FullScreenAd.h"
#include "engine/ads/MobileAds.h"
#include "engine/ads/ScriptedAdNetwork.h"
#include "engine/app/Services.h"
#include "engine/core/Clock.h"
#include "engine/core/Settings.h"

namespace engine {
namespace {

class AdLayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto scripted = std::make_unique<ScriptedAdNetwork>();
    // Taken before the move, which leaves `scripted` null. The tests steer the network through
    // this pointer while the services hold it.
    network = scripted.get();
    Use(std::move(scripted));
    Clock::Main().Reset();
  }
  void TearDown() override {
    // Ads are shut down while the services still exist; the services go last.
    MobileAds::Shutdown();
    Settings::Get().Clear();
    services.reset();
  }
  /// Fresh engine services whose ads come from `adNetwork` (none: the setting's).
  void Use(std::unique_ptr<AdNetwork> adNetwork) {
    // The old services are destroyed before the new ones are built. Assigning over them below
    // would otherwise have both sets alive at once.
    services.reset();
    ServiceSeams seams;
    seams.adNetwork = std::move(adNetwork);
    services = std::make_unique<Services>(std::move(seams));
  }
  void Frame() {
    // The clock moves first, so the ad step already sees the new frame's time.
    Clock::Main().Advance(1.0 / 60.0);
    MobileAds::Update(1.0f / 60.0f);
  }
  std::shared_ptr<InterstitialAd> LoadInterstitial() {
    std::shared_ptr<InterstitialAd> loaded;
    // A load with nothing queued is answered within the one frame below; the result is null if
    // that answer is a failure.
    InterstitialAd::Load("unit", {}, [&](std::shared_ptr<InterstitialAd> ad, const LoadAdError*) { loaded = ad; });
    Frame();
    return loaded;
  }

  std::unique_ptr<Services> services;
  // Not owned, and tied to the services made in SetUp: a test that calls Use again must not touch
  // it afterwards.
  ScriptedAdNetwork* network = nullptr;
};

TEST_F(AdLayerTest, ALoadAnswersFromTheFrameLoopAfterItsFrames) {
  network->QueueLoad(AdFormat::Rewarded, ScriptedLoad::FillAfter(3));
  std::shared_ptr<RewardedAd> loaded;
  RewardedAd::Load("unit", {}, [&](std::shared_ptr<RewardedAd> ad, const LoadAdError*) { loaded = ad; });
  // FillAfter(3) lets three whole frames pass: frames 0, 1 and 2 leave `loaded` null, and the
  // fourth brings the ad.
  for (int frame = 0; frame < 3; ++frame) {
    Frame();
    EXPECT_EQ(loaded, nullptr) << "frame " << frame;
  }
  Frame();
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->CanShowAd());
  EXPECT_EQ(loaded->GetResponseInfo().adSource, "scripted");
}

TEST_F(AdLayerTest, FailedLoadsGiveTheirErrorOrNothing) {
  struct Case {
    const char* name;
    ScriptedLoad outcome;
    // Empty stands for a callback that came with neither ad nor error, which is still an answer
    // and differs from an error with an empty text.
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {"no fill", ScriptedLoad::NoFill(), std::string("No fill.")},
      {"error", ScriptedLoad::Fail("Network error: refused"), std::string("Network error: refused")},
      {"neither", ScriptedLoad::NoAnswer(), std::nullopt},
  };
  for (const Case& c : cases) {
    network->QueueLoad(AdFormat::Interstitial, c.outcome);
    bool answered = false;
    std::optional<std::string> error;
    InterstitialAd::Load("unit", {}, [&](std::shared_ptr<InterstitialAd> ad, const LoadAdError* failure) {
      answered = true;
      EXPECT_EQ(ad, nullptr) << c.name;
      if (failure != nullptr) error = failure->GetMessage();
    });
    Frame();
    EXPECT_TRUE(answered) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

TEST_F(AdLayerTest, EventsOfAShowArriveInTheFrameLoopNeverDuringTheCall) {
  std::shared_ptr<InterstitialAd> ad = LoadInterstitial();
  ASSERT_NE(ad, nullptr);
  std::vector<std::string> events;
  ad->OnAdFullScreenContentOpened.AddListener([&] { events.push_back("opened"); });
  ad->OnAdImpressionRecorded.AddListener([&] { events.push_back("impression"); });
  ad->OnAdPaid.AddListener([&](AdValue value) { events.push_back("paid " + std::to_string(value.value) + " " + value.currencyCode); });
  ad->OnAdFullScreenContentClosed.AddListener([&] { events.push_back("closed"); });
  ad->Show();
  // The ad counts as showing at once, but its listeners wait for the next frame.
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(ad->IsShowing());
  Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 12000 USD", "closed"}));
  EXPECT_FALSE(ad->IsShowing());
  EXPECT_FALSE(ad->CanShowAd()) << "an ad is shown once";
}

TEST_F(AdLayerTest, AnAdShowsOnceAndOnlyOneFullScreenAdShowsAtATime) {
  std::shared_ptr<InterstitialAd> first = LoadInterstitial();
  std::shared_ptr<InterstitialAd> second = LoadInterstitial();
  ASSERT_TRUE(first && second);
  // first->Show() uses up this outcome and stays on screen until CloseShowing, so second->Show()
  // finds the screen taken.
  network->QueueShow(AdFormat::Interstitial, ScriptedShow::StaysOpen);
  std::vector<std::string> failures;
  second->OnAdFullScreenContentFailed.AddListener([&](AdError error) { failures.push_back(error.GetMessage()); });
  first->OnAdFullScreenContentFailed.AddListener([&](AdError error) { failures.push_back(error.GetMessage()); });
  first->Show();
  second->Show();
  Frame();
  EXPECT_EQ(failures, std::vector<std::string>{ScriptedAdNetwork::kAnotherShowing});
  network->CloseShowing();
  // Nothing is on screen any more, so this refusal can only come from the ad's own earlier show.
  first->Show();
  Frame();
  EXPECT_EQ(failures.back(), "The ad has already been shown.");
}

TEST_F(AdLayerTest, ADestroyedAdDeliversNothingMore) {
  std::shared_ptr<RewardedAd> ad;
  RewardedAd::Load("unit", {}, [&](std::shared_ptr<RewardedAd> loaded, const LoadAdError*) { ad = loaded; });
  Frame();
  ASSERT_NE(ad, nullptr);
  int events = 0;
  ad->OnAdFullScreenContentOpened.AddListener([&] { ++events; });
  ad->OnAdFullScreenContentClosed.AddListener([&] { ++events; });
  ad->Show([&](Reward) { ++events; });
  // Destroyed after Show but before a frame, while the events of the show are still waiting; they
  // must be dropped, the reward included.
  ad->Destroy();
  Frame();
  Frame();
  EXPECT_EQ(events, 0);
  EXPECT_FALSE(ad->CanShowAd());
  EXPECT_FALSE(network->FullScreenShowing());
}

TEST_F(AdLayerTest, ABannerIsSeenOnlyWhileShownAndCountsOneImpression) {
  BannerView banner("unit", AdSize::Banner(), AdPosition::Bottom);
  int impressions = 0;
  banner.OnAdImpressionRecorded.AddListener([&] { ++impressions; });
  // Hidden before the load, which shows that a banner can be loaded without being visible.
  banner.Hide();
  banner.LoadAd({});
  Frame();
  EXPECT_TRUE(banner.IsLoaded());
  EXPECT_FALSE(network->BannerVisible());
  banner.Show();
  // Hiding and showing again with no frame between must not add a second impression.
  banner.Hide();
  banner.Show();
  Frame();
  EXPECT_TRUE(network->BannerVisible());
  EXPECT_EQ(impressions, 1);
  banner.Destroy();
  EXPECT_FALSE(network->BannerVisible());
}

TEST_F(AdLayerTest, TheSettingChoosesTheNetwork) {
  const struct {
    const char* provider;
    const char* name;
    // A provider that is no choice is refused as the settings are read: the default (house) stands.
  } cases[] = {{"house", "house"}, {"scripted", "scripted"}, {"none", "none"}, {"", "house"}, {"carrier-pigeon", "house"}};
  for (const auto& c : cases) {
    // With no network handed in, the setting decides. Each round needs new services, and the
    // setting must be in place before Network() is asked.
    Use(nullptr);
    Settings::Get().Set("adProvider", c.provider);
    EXPECT_EQ(MobileAds::Network().Name(), c.name) << c.provider;
  }
}

TEST_F(AdLayerTest, TheEmptyNetworkNeverFills) {
  Use(std::make_unique<NoAdNetwork>());
  std::string error;
  AppOpenAd::Load("unit", {}, [&](std::shared_ptr<AppOpenAd> ad, const LoadAdError* failure) {
    EXPECT_EQ(ad, nullptr);
    if (failure != nullptr) error = failure->GetMessage();
  });
  Frame();
  EXPECT_EQ(error, NoAdNetwork::kNoFill);
}

}  // namespace
}  // namespace engine
