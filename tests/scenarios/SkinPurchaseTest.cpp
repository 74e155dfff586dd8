// A returning player on the real game, by taps only: from the song list to the
// ball-skin screen, a skin bought and put in use, back on the song list with
// its gem count following, and the next run's ball is the bought skin.
#include <gtest/gtest.h>

#include <string>

#include "core/Common.h"
#include "data/profile/UserDataManager.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "gameplay/PlayerManager.h"
#include "support/GameHarness.h"

namespace {

using testing_support::GameHarness;

constexpr const char* kSongList = "Game/UIRoot/FirstLayer/SongPanel";
constexpr const char* kSkins = "Game/UIRoot/SecondLayer/PlayerPanel";

class SkinPurchase : public ::testing::Test {
protected:
  bool Shown(const std::string& path) const {
    engine::Node* node = game.Find(path);
    return node != nullptr && node->ActiveInHierarchy();
  }
  void Tap(const std::string& path) {
    ASSERT_TRUE(game.TapNode(path)) << path;
    game.RunFor(0.5);  // past the screens' open and close animations
  }
  std::string GoldOnTheSongList() const {
    engine::Node* node = game.Find(std::string(kSongList) + "/Top/GoldBtn/GoldText");
    engine::Text* text = node != nullptr ? node->GetComponent<engine::Text>() : nullptr;
    return text != nullptr ? text->text : std::string("(none)");
  }

  GameHarness game;
};

TEST_F(SkinPurchase, ASkinBoughtOnTheSkinScreenIsTheNextRunsBallAndTheSongListShowsTheGemsLeft) {
  ASSERT_TRUE(game.Boot());
  UserDataManager& profile = UserDataManager::Instance();
  profile.UpdateNewPlayer(-1);
  profile.UpdateGold(250);
  ASSERT_TRUE(game.RunUntil([this] { return Shown(kSongList); }, 10.0)) << "a returning player starts on the song list";
  EXPECT_EQ(GoldOnTheSongList(), "250");

  Tap(std::string(kSongList) + "/Tabs/ShopTab/ShopBtn");
  ASSERT_TRUE(Shown(kSkins));
  ASSERT_NE(Common::PlayerCamera(), nullptr);
  EXPECT_TRUE(Common::PlayerCamera()->Enabled());
  Tap(std::string(kSkins) + "/Scroll/Content/PlayerItem_2");
  Tap(std::string(kSkins) + "/DiamondBtn");
  EXPECT_EQ(profile.TotalGold(), 50);
  EXPECT_EQ(profile.PlayerID(), 2);
  Tap(std::string(kSkins) + "/Top/CloseBtn");
  EXPECT_FALSE(Shown(kSkins));
  EXPECT_FALSE(Common::PlayerCamera()->Enabled());
  EXPECT_TRUE(Shown(kSongList));
  EXPECT_EQ(GoldOnTheSongList(), "50");

  // The run readies the profile's ball: the skin just bought.
  Player* ball = PlayerManager::Instance().LoadPlayerByID(-1);
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->PlayerID(), 2);
  EXPECT_TRUE(game.Log().Errors().empty()) << game.Log().Errors().front();
}

}  // namespace
