// The whole game booted headless on the house ad network, served by nginx:
// the ad manager's first loads, and its shows played out by taps on the ads.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "ads/GoogleADManager.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/OpenUrl.h"
#include "support/GameHarness.h"
#include "support/SongServer.h"

namespace {

using testing_support::GameHarness;

// Each test starts from a running game whose rewarded, interstitial and banner ads are already
// loaded, since SetUp starts the local server, boots the game on its addresses and steps frames
// until all three are in. The tests then ask the manager to show an ad, advance the game with
// RunFor or Step, and tap the ad's close button by node name. Outcomes are read from the
// callbacks, the log, the input state and the server's request counts.
class HouseAds : public ::testing::Test {
protected:
  void SetUp() override {
    server = std::make_unique<testing_support::SongServer>(songs.Path(), testing_support::BuiltAdsFolder());
    ASSERT_TRUE(server->Running()) << server->StartError();
    // The ads' pages open nowhere: the opener says they did.
    engine::ServiceSeams seams;
    seams.urlOpener = [](const std::string&) { return true; };
    // The server must be running before this point, because its base URL and CA file go into the
    // game's settings.
    game = std::make_unique<GameHarness>(
        std::map<std::string, std::string>{{"adProvider", "house"},
                                           {"adServer", server->BaseUrl() + "/ads"},
                                           {"caBundle", server->CaFile().string()},
                                           {"songServer", server->BaseUrl()}},
        "Scenes/Main", nullptr, std::move(seams));
    ASSERT_TRUE(game->Boot());
    // The instance is looked up afresh on each pass, as it may still be null in the early frames;
    // the member `ads` is set only once this wait has succeeded.
    ASSERT_TRUE(RunUntil([] {
      GoogleADManager* ads = GoogleADManager::Instance();
      return ads != nullptr && ads->HasRewarded() && ads->HasInterstitial() && ads->BannerView() != nullptr &&
             ads->BannerView()->IsLoaded();
    })) << "the first loads came from the server";
    ads = GoogleADManager::Instance();
  }
  void TearDown() override { game.reset(); }
  /// Frames until `condition` holds, for at most 15 s of real time.
  bool RunUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // The condition is tested before the deadline, so one met by the last frame still counts.
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      game->Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Declared first so that it is destroyed last: the server is built on this folder's path.
  testing_support::TempDir songs;
  std::unique_ptr<testing_support::SongServer> server;
  std::unique_ptr<GameHarness> game;
  GoogleADManager* ads = nullptr;
};

TEST_F(HouseAds, TheFirstLoadsComeFromTheUnitsOfTheSettings) {
  EXPECT_EQ(server->RequestCount("/ads/units/pt-banner-main.json"), 1);
  EXPECT_EQ(server->RequestCount("/ads/units/pt-rewarded-main.json"), 1);
  EXPECT_EQ(server->RequestCount("/ads/units/pt-interstitial-main.json"), 1);
  EXPECT_TRUE(game->Log().HasInfo("Rewarded ad loaded with response : { \"ResponseId\": \"house-2\", \"AdSource\": \"house:Tile Tide\" }"));
  glm::vec2 centre;
  EXPECT_FALSE(engine::ScriptedInput::NodeCentre("HouseAdBanner", centre)) << "no screen asked for the banner";
  // The banner was loaded during SetUp, so one frame is enough for its node to appear.
  ads->ShowBanner(true, this);
  game->Step();
  EXPECT_TRUE(engine::ScriptedInput::NodeCentre("HouseAdBanner", centre));
}

TEST_F(HouseAds, ARewardedAdClosedEarlyGrantsNothingAndAFreshOneIsLoaded) {
  int rewards = 0;
  ads->ShowRewardedAd([&] { ++rewards; });
  game->RunFor(2.0);
  ASSERT_TRUE(engine::ScriptedInput::TapNode("HouseAdClose"));
  game->Step(2);
  EXPECT_TRUE(game->Log().HasInfo("Rewarded ad full screen content closed."));
  EXPECT_FALSE(ads->FullScreenShowing());
  // 2 s and 12 s add up to 14 s, past the 10.5 s after which the watched ad below has paid, so a
  // reward that survived the close would show here.
  game->RunFor(12.0);
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(RunUntil([&] { return ads->HasRewarded(); }));
  // One request from SetUp and one for the replacement.
  EXPECT_EQ(server->RequestCount("/ads/units/pt-rewarded-main.json"), 2);
}

TEST_F(HouseAds, AWatchedRewardedAdGrantsOnceAndTheInterstitialContinuesTheGameOnce) {
  int rewards = 0;
  ads->ShowRewardedAd([&] { ++rewards; });
  game->RunFor(10.5);
  ASSERT_TRUE(engine::ScriptedInput::TapNode("HouseAdClose"));
  game->Step(2);
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(game->Log().HasInfo("Rewarded ad granted a reward: 1 reward"));

  int continued = 0;
  ads->ShowInterstitialAd([&] { ++continued; });
  game->RunFor(3.0);
  EXPECT_FALSE(engine::ScriptedInput::TapNode("HouseAdClose")) << "still counting down";
  EXPECT_EQ(continued, 0);
  // 3 s and 2.5 s make 5.5 s, by which time the close button takes the tap it refused at 3 s.
  game->RunFor(2.5);
  ASSERT_TRUE(engine::ScriptedInput::TapNode("HouseAdClose"));
  game->Step(2);
  EXPECT_EQ(continued, 1);
  EXPECT_TRUE(game->Log().HasInfo("Interstitial ad paid 24000 USD."));
}

TEST_F(HouseAds, WhileAFullScreenAdIsUpTheGameSeesNoTouch) {
  engine::Input& input = engine::Input::Get();
  // The control: this same point reaches the game now, so the missing touch later is due to the
  // ad.
  engine::ScriptedInput::Tap({360, 300});
  game->Step();
  EXPECT_TRUE(input.PointerDown()) << "the game's own touch, before any ad";
  ads->ShowInterstitialAd({});
  game->Step(2);
  // Pressed without a release, so that a held pointer and a touch count could be seen if they
  // leaked through.
  engine::ScriptedInput::Press({360, 300});
  game->Step();
  EXPECT_FALSE(input.PointerDown());
  EXPECT_FALSE(input.PointerHeld());
  EXPECT_EQ(input.TouchCount(), 0);
  engine::ScriptedInput::Release({360, 300});
  game->RunFor(5.5);
  ASSERT_TRUE(engine::ScriptedInput::TapNode("HouseAdClose")) << "the ad's own button still gets the touch";
  game->Step();
  EXPECT_FALSE(input.PointerUp()) << "the closing tap stays with the ad";
  game->Step();
  // The same tap once more shows that input returns to the game after the ad has closed.
  engine::ScriptedInput::Tap({360, 300});
  game->Step();
  EXPECT_TRUE(input.PointerDown());
}

}  // namespace
