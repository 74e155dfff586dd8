/*
 * Runs the house ad network end to end: ads are fetched from a local server, drawn as scene nodes
 * and tapped through scripted input. A test loads an ad with LoadFrom, attaches a Recorder before
 * showing it, then steps frames and compares the reported events, the opened addresses and the
 * nodes present. Two kinds of waiting are used and must not be mixed up: RunUntil waits in real
 * time for network answers, while RunFor steps a fixed number of 1/60 s frames for countdowns. The
 * fixture builds a new network for each test, so a unit's ads start again from the first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/BannerView.h"
#include "engine/ads/FullScreenAd.h"
#include "engine/input/ScriptedInput.h"
#include "engine/net/ScriptedSocketServer.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "tests/engine/ads/HouseAdTestSupport.h"

namespace engine::testing {
namespace {

// What a full-screen ad reported, in order.
struct Recorder {
  // Paid events carry their value and currency, as in "paid 24000 USD", so one comparison of the
  // list checks order and amounts together.
  std::vector<std::string> events;
  int rewards = 0;

  // The listeners keep a pointer to this recorder, so it must stay in place for as long as the ad
  // can still report. Attach it before Show, or the opening events may be missed.
  template <class Ad>
  void Listen(Ad& ad) {
    ad.OnAdFullScreenContentOpened.AddListener([this] { events.push_back("opened"); });
    ad.OnAdImpressionRecorded.AddListener([this] { events.push_back("impression"); });
    ad.OnAdPaid.AddListener([this](AdValue value) { events.push_back("paid " + std::to_string(value.value) + " " + value.currencyCode); });
    ad.OnAdClicked.AddListener([this] { events.push_back("clicked"); });
    ad.OnAdFullScreenContentClosed.AddListener([this] { events.push_back("closed"); });
    ad.OnAdFullScreenContentFailed.AddListener([this](AdError error) { events.push_back("failed " + error.GetMessage()); });
  }
  // Finds the event at any position, for tests where the order does not matter.
  bool Has(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
};

class HouseAdNetworkTest : public HouseAdFixture {
protected:
  // Loads an ad of the given kind and steps frames until the callback comes, for at most
  // RunUntil's 10 s of real time. Returns null on failure and, if `error` is given, stores the
  // message there.
  template <class Ad>
  std::shared_ptr<Ad> LoadFrom(const std::string& unit, std::string* error = nullptr) {
    std::shared_ptr<Ad> loaded;
    // Kept apart from `loaded`, because a failed load also answers, with a null ad.
    bool answered = false;
    Ad::Load(unit, {}, [&](std::shared_ptr<Ad> ad, const LoadAdError* failure) {
      answered = true;
      loaded = ad;
      if (failure != nullptr && error != nullptr) *error = failure->GetMessage();
    });
    EXPECT_TRUE(RunUntil([&] { return answered; })) << unit;
    return loaded;
  }
  bool CloseButtonShown() {
    glm::vec2 centre;
    // Only the return value counts, which tells whether the node could be found on screen; the
    // position is dropped.
    return ScriptedInput::NodeCentre("HouseAdClose", centre);
  }
};

TEST_F(HouseAdNetworkTest, EachFullScreenKindLoadsShowsCountsDownAndCloses) {
  struct Case {
    const char* unit;
    AdFormat format;
    // Length of the countdown before the close button appears.
    double seconds;
    const char* paid;
  };
  const Case cases[] = {
      {"pt-interstitial-main", AdFormat::Interstitial, 5.0, "paid 24000 USD"},
      {"pt-appopen-main", AdFormat::AppOpen, 3.0, "paid 9000 EUR"},
  };
  for (const Case& c : cases) {
    std::shared_ptr<FullScreenAd> ad;
    if (c.format == AdFormat::Interstitial) {
      ad = LoadFrom<InterstitialAd>(c.unit);
    } else {
      ad = LoadFrom<AppOpenAd>(c.unit);
    }
    ASSERT_NE(ad, nullptr) << c.unit;
    EXPECT_TRUE(ad->CanShowAd());
    Recorder recorder;
    recorder.Listen(*ad);
    // The ad is held by its base type, so the casts pick the Show of the real kind; just one of
    // the two matches.
    if (auto* interstitial = dynamic_cast<InterstitialAd*>(ad.get())) interstitial->Show();
    if (auto* appOpen = dynamic_cast<AppOpenAd*>(ad.get())) appOpen->Show();
    Frames(2);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"opened", "impression", c.paid})) << c.unit;
    EXPECT_FALSE(CloseButtonShown()) << c.unit << ": no way out during the countdown";
    EXPECT_FALSE(ScriptedInput::TapNode("HouseAdClose"));
    // For the 5 s ad this stops after 2 + 270 frames, about 4.53 s, with the button still missing.
    // The 0.6 s below adds 36 frames and reaches about 5.13 s, just past the countdown.
    RunFor(c.seconds - 0.5);
    EXPECT_FALSE(CloseButtonShown()) << c.unit;
    RunFor(0.6);
    ASSERT_TRUE(ScriptedInput::TapNode("HouseAdClose")) << c.unit << ": the close button once the countdown ended";
    Frames(2);
    EXPECT_EQ(recorder.events.back(), "closed") << c.unit;
    EXPECT_FALSE(ad->IsShowing());
    EXPECT_FALSE(ad->CanShowAd()) << "shown once";
  }
}

TEST_F(HouseAdNetworkTest, ARewardedAdGrantsItsRewardOnceWhenWatchedToTheEnd) {
  std::shared_ptr<RewardedAd> ad = LoadFrom<RewardedAd>("pt-rewarded-main");
  ASSERT_NE(ad, nullptr);
  Recorder recorder;
  recorder.Listen(*ad);
  std::vector<Reward> rewards;
  ad->Show([&](Reward reward) { rewards.push_back(reward); });
  // The reward must not come by 9.5 s but must have come by 12.5 s, before the ad is closed.
  RunFor(9.5);
  EXPECT_TRUE(rewards.empty());
  RunFor(3.0);
  ASSERT_EQ(rewards.size(), 1u);
  EXPECT_EQ(rewards[0].amount, 1.0);
  EXPECT_EQ(rewards[0].type, "reward");
  ASSERT_TRUE(ScriptedInput::TapNode("HouseAdClose"));
  Frames(2);
  // Closing the ad must not grant the reward a second time.
  EXPECT_EQ(rewards.size(), 1u);
  EXPECT_EQ(recorder.events.back(), "closed");
}

TEST_F(HouseAdNetworkTest, ARewardedAdClosedEarlyGrantsNothing) {
  std::shared_ptr<RewardedAd> ad = LoadFrom<RewardedAd>("pt-rewarded-main");
  ASSERT_NE(ad, nullptr);
  Recorder recorder;
  recorder.Listen(*ad);
  int rewards = 0;
  ad->Show([&](Reward) { ++rewards; });
  RunFor(2.0);
  ASSERT_TRUE(ScriptedInput::TapNode("HouseAdClose")) << "a rewarded ad can be left at any time";
  // Runs to about 14 s after the show, past the point where a watched ad would have paid out, so a
  // late reward would be caught.
  RunFor(12.0);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(recorder.events.back(), "closed");
}

TEST_F(HouseAdNetworkTest, AFullScreenAdTakesEveryTouchFromTheScreensUnderIt) {
  // A screen of the game with a button in the middle, under the ad.
  Node* screen = World::Get().CreateNode("GameCanvas");
  screen->AddComponent<Canvas>();
  screen->AddComponent<RectTransform>();
  Node* button = World::Get().CreateNode("PlayButton", screen);
  auto* rect = button->AddComponent<RectTransform>();
  // Nearly fills the 720 × 1560 screen: centred, it spans x 10 to 710 and y 30 to 1530, so all
  // three tap points below lie on it.
  rect->sizeDelta = {700, 1500};
  button->AddComponent<Image>();
  int clicks = 0;
  button->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

  std::shared_ptr<InterstitialAd> ad = LoadFrom<InterstitialAd>("pt-interstitial-main");
  ASSERT_NE(ad, nullptr);
  ad->Show();
  Frames(2);
  for (glm::vec2 point : {glm::vec2(360, 780), glm::vec2(40, 40), glm::vec2(700, 100)}) {
    ScriptedInput::Tap(point);
    Frames(2);
  }
  EXPECT_EQ(clicks, 0);
  RunFor(5.5);
  ASSERT_TRUE(ScriptedInput::TapNode("HouseAdClose"));
  Frames(2);
  // The same point as the first tap. It now reaches the button, which proves that the zero above
  // came from the ad and not from a badly placed button.
  ScriptedInput::Tap({360, 780});
  Frames(2);
  EXPECT_EQ(clicks, 1) << "the screen has its touches back once the ad closed";
}

TEST_F(HouseAdNetworkTest, ATapOnTheAdOpensTheAdvertisersAddress) {
  std::shared_ptr<InterstitialAd> ad = LoadFrom<InterstitialAd>("pt-interstitial-main");
  ASSERT_NE(ad, nullptr);
  Recorder recorder;
  recorder.Listen(*ad);
  ad->Show();
  // An ad ignores taps during its first second, so the tap has to wait until that has passed.
  RunFor(1.1);
  ASSERT_TRUE(ScriptedInput::TapNode("HouseAdAction"));
  Frames(2);
  // The fixture's opener only records addresses, so no browser starts.
  EXPECT_EQ(opened, std::vector<std::string>{"https://games.pulsetrack.example/neon-drift"});
  EXPECT_TRUE(recorder.Has("clicked"));
}

TEST_F(HouseAdNetworkTest, ADoubleTapThatAskedForTheAdNeverBecomesAClickOrAClose) {
  // The second tap of a double tap lands 80 ms after the first showed the ad.
  for (const char* kind : {"interstitial", "rewarded"}) {
    SCOPED_TRACE(kind);
    // The fixture's list outlives a round; without this the second kind would start with the
    // address opened by the first.
    opened.clear();
    Recorder recorder;
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewarded;
    if (std::string(kind) == "interstitial") {
      interstitial = LoadFrom<InterstitialAd>("pt-interstitial-main");
      ASSERT_NE(interstitial, nullptr);
      recorder.Listen(*interstitial);
      interstitial->Show();
    } else {
      rewarded = LoadFrom<RewardedAd>("pt-rewarded-main");
      ASSERT_NE(rewarded, nullptr);
      recorder.Listen(*rewarded);
      rewarded->Show([](Reward) {});
    }
    // Five frames, about 0.083 s, which is well inside the first second.
    RunFor(0.08);
    for (const char* node : {"HouseAdAction", "HouseAdCreative", "HouseAdClose"}) {
      // A missing node is no failure here: an interstitial has no close button yet, while a
      // rewarded ad already offers one.
      if (ScriptedInput::TapNode(node)) Frames(1);
    }
    // Gives a wrongly accepted tap time to show its effect, while the ad is still no more than
    // about 0.63 s old.
    RunFor(0.5);
    EXPECT_TRUE(opened.empty()) << "no address opened in the ad's first second";
    EXPECT_FALSE(recorder.Has("clicked"));
    EXPECT_FALSE(recorder.Has("closed")) << "the ad is still on screen";
    // Past its first second the ad answers taps again.
    RunFor(0.5);
    ASSERT_TRUE(ScriptedInput::TapNode("HouseAdAction"));
    Frames(2);
    EXPECT_TRUE(recorder.Has("clicked"));
    if (rewarded) {
      ASSERT_TRUE(ScriptedInput::TapNode("HouseAdClose"));
      Frames(2);
    } else {
      // An interstitial can be closed only after its 5 s countdown, while the rewarded ad above
      // can be left straight away.
      RunFor(6.0);
      ASSERT_TRUE(ScriptedInput::TapNode("HouseAdClose"));
      Frames(2);
    }
    EXPECT_TRUE(recorder.Has("closed"));
  }
}

TEST_F(HouseAdNetworkTest, LoadsOfAUnitTakeItsAdsInTurn) {
  std::shared_ptr<InterstitialAd> first = LoadFrom<InterstitialAd>("pt-interstitial-main");
  std::shared_ptr<InterstitialAd> second = LoadFrom<InterstitialAd>("pt-interstitial-main");
  std::shared_ptr<InterstitialAd> third = LoadFrom<InterstitialAd>("pt-interstitial-main");
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(first->GetResponseInfo().adSource, "house:Neon Drift");
  EXPECT_EQ(second->GetResponseInfo().adSource, "house:Orbit Runner");
  // The unit holds two ads, so the third load wraps round to the first.
  EXPECT_EQ(third->GetResponseInfo().adSource, "house:Neon Drift");
  // The response id belongs to the load and must differ between two loads of the same unit.
  EXPECT_NE(first->GetResponseInfo().responseId, second->GetResponseInfo().responseId);
}

TEST_F(HouseAdNetworkTest, ABannerSitsAtTheBottomAndIsSeenOnlyWhileShown) {
  BannerView banner("pt-banner-main", AdSize::Banner(), AdPosition::Bottom);
  bool loaded = false;
  std::vector<std::string> events;
  banner.OnBannerAdLoaded.AddListener([&] { loaded = true; });
  banner.OnAdImpressionRecorded.AddListener([&] { events.push_back("impression"); });
  banner.OnAdPaid.AddListener([&](AdValue value) { events.push_back("paid " + std::to_string(value.value) + " " + value.currencyCode); });
  banner.OnAdClicked.AddListener([&] { events.push_back("clicked"); });
  banner.LoadAd({});
  ASSERT_TRUE(RunUntil([&] { return loaded; }));
  Frames(1);
  glm::vec2 centre;
  ASSERT_TRUE(ScriptedInput::NodeCentre("HouseAdBanner", centre));
  // Half of the 720 pixel screen width, so the banner is centred; y is measured from the bottom
  // edge.
  EXPECT_NEAR(centre.x, 360.0f, 0.5f);
  EXPECT_NEAR(centre.y, 50.0f, 0.5f) << "100 design pixels high, on the bottom edge";
  ASSERT_TRUE(ScriptedInput::TapNode("HouseAdCreative"));
  Frames(2);
  // The impression and its payment come from being on screen, ahead of the tap; the exact list
  // also rules out a second impression.
  EXPECT_EQ(events, (std::vector<std::string>{"impression", "paid 1800 USD", "clicked"}));
  EXPECT_EQ(opened, std::vector<std::string>{"https://games.pulsetrack.example/orbit-runner"});
  banner.Hide();
  Frames(1);
  EXPECT_FALSE(ScriptedInput::NodeCentre("HouseAdBanner", centre));
  banner.Destroy();
  // One more frame, since the loop frees destroyed nodes at its end.
  Frames(1);
  EXPECT_EQ(World::Get().Find("HouseAdBannerCanvas"), nullptr);
}

TEST_F(HouseAdNetworkTest, FailedLoadsSayWhy) {
  struct Case {
    const char* unit;
    // Only the beginning is compared, so any further detail after it may vary.
    std::string errorStart;
  };
  const Case cases[] = {
      {"pt-nofill", "No fill."},
      {"pt-no-such-unit", "Network error: HTTP/1.1 404"},
      {"pt-broken-creative", "The ad creative could not be read: creatives/missing.png"},
      {"../../etc/passwd", "Invalid ad unit id: ../../etc/passwd"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(LoadFrom<InterstitialAd>(c.unit, &error), nullptr) << c.unit;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(error.rfind(c.errorStart, 0), 0u) << c.unit << ": " << error;
  }
  // The malformed id has to be refused before a request is made: the server never saw it.
  EXPECT_EQ(server->RequestCount("passwd"), 0);
}

TEST_F(HouseAdNetworkTest, AServerThatIsDownIsALoadFailure) {
  // Replaces the address set by the fixture with a loopback port where no server is meant to
  // listen; the running server is left unused.
  Settings::Get().Set("adServer", "https://127.0.0.1:" + std::to_string(testing_support::FreeLoopbackPort()) + "/ads");
  std::string error;
  EXPECT_EQ(LoadFrom<RewardedAd>("pt-rewarded-main", &error), nullptr);
  EXPECT_EQ(error.rfind(HouseAdNetwork::kNetworkError, 0), 0u) << error;
  // The prefix alone would not tell why the load failed, so something must follow it.
  EXPECT_GT(error.size(), std::string(HouseAdNetwork::kNetworkError).size()) << "with the transport's own text";
}

TEST_F(HouseAdNetworkTest, AServerThatNeverAnswersFailsTheLoadAtTheAdTimeOut) {
  // The ad loads' own silence limit, far below the song downloads' one.
  testing_support::ScriptedSocketServer silent("", testing_support::ScriptedSocketServer::Ending::Silent);
  // Set far above the ad limit. If the load used this value by mistake, LoadFrom would give up
  // after 10 s without an answer.
  Settings::Get().Set("requestTimeoutSeconds", "90");
  Settings::Get().Set("adLoadTimeoutSeconds", "1");
  Settings::Get().Set("adServer", silent.Url("/ads"));
  const auto start = std::chrono::steady_clock::now();
  std::string error;
  EXPECT_EQ(LoadFrom<InterstitialAd>("pt-interstitial-main", &error), nullptr);
  // The "1 s" in the text shows which of the two limits ended the request.
  EXPECT_EQ(error, std::string(HouseAdNetwork::kNetworkError) + WebRequest::kSilent + "1 s");
  // Measured in real time, with room above the 1 s limit for a slow machine.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
}

TEST_F(HouseAdNetworkTest, AnAdThatCannotBeDisplayedFailsToOpenAndNothingCoversTheScreen) {
  // The load itself succeeds; the failure comes only from Show.
  std::shared_ptr<RewardedAd> ad = LoadFrom<RewardedAd>("pt-fails-to-open");
  ASSERT_NE(ad, nullptr);
  Recorder recorder;
  recorder.Listen(*ad);
  int rewards = 0;
  ad->Show([&](Reward) { ++rewards; });
  Frames(2);
  // The exact list also proves that no "opened" or "impression" came before the failure.
  EXPECT_EQ(recorder.events, std::vector<std::string>{std::string("failed ") + HouseAdNetwork::kCannotDisplay});
  EXPECT_FALSE(MobileAds::CoversScreen());
  EXPECT_EQ(World::Get().Find("HouseAdFullScreenCanvas"), nullptr);
  EXPECT_EQ(rewards, 0);
}

TEST_F(HouseAdNetworkTest, ALateAnswerFillsOnlyAfterItsLatency) {
  bool answered = false;
  // Becomes true only for a filled ad, so a failed load would let the last wait run out and fail
  // the test.
  InterstitialAd::Load("pt-late", {}, [&](std::shared_ptr<InterstitialAd> ad, const LoadAdError*) { answered = ad != nullptr; });
  // Waits until the server has been asked for the picture, so the check below does not pass merely
  // because the fetch has not got that far.
  ASSERT_TRUE(RunUntil([&] { return server->RequestCount("neon-drift.png") > 0; }));
  // Steps 120 frames without real waiting between them; the ad must still be held back after
  // these.
  RunFor(2.0);
  EXPECT_FALSE(answered);
  EXPECT_TRUE(RunUntil([&] { return answered; }));
}

}  // namespace
}  // namespace engine::testing
