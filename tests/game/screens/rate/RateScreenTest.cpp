// The rate screen and the rate prompt's day rule on the booted game: stars that
// are only shown, submit marking the profile and opening the store page,
// cancel leaving the prompt for another day.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "data/profile/JsonDataTool.h"
#include "data/profile/ProfileTime.h"
#include "data/profile/UserDataManager.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/OpenUrl.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "screens/rate/RatePanel.h"
#include "support/GameHarness.h"
#include "support/ScreenTests.h"
#include "ui/UIPanelManager.h"

namespace {

using testing_support::GameHarness;

constexpr const char* kRate = "Game/UIRoot/SecondLayer/RatePanel";

class RateScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::BootToScreens(game_));
    game_.RunFor(0.3);  // the loading screen's layout goes 0.2 s after it is taken down
  }

  RatePanel* Open() {
    return testing_support::OpenPanelView<RatePanel>(PanelType::RatePanel);
  }
  void Tap(const std::string& path) { testing_support::Tap(game_, std::string(kRate) + "/Card/" + path); }
  bool Shown() {
    engine::Node* node = game_.Find(kRate);
    return node != nullptr && node->ActiveInHierarchy();
  }
  /// Which of the five stars are lit, as "11000".
  static std::string Lit(RatePanel* panel) {
    std::string lit;
    for (auto& button : panel->btnArr) {
      auto* image = button->GetNode()->GetComponent<engine::Image>();
      lit += image->sprite == engine::SpriteAtlas::LoadSprite("Atlas/Score", RatePanel::kStarOn) ? '1' : '0';
    }
    return lit;
  }
  /// Opens the song list (closing it first) and says whether the rate screen came up.
  bool OpenSongList() {
    UIPanelManager::Instance().ClosePanel(PanelType::RatePanel);
    UIPanelManager::Instance().ClosePanel(PanelType::SongPanel);
    UIPanelManager::Instance().OpenPanel(PanelType::SongPanel);
    game_.Step();
    return Shown();
  }
  static void Played(int runs) {
    for (int k = 0; k < runs; ++k) UserDataManager::Instance().UpdatePlayGameCount();
  }

  std::vector<std::string> opened_;
  // Addresses the screens open are recorded, not handed to the system.
  GameHarness game_{{}, "Scenes/Main", nullptr, testing_support::RecordingSeams(opened_)};
};

TEST_F(RateScreenTest, StarsLightUpToTheOneTappedAndSubmitWithOneStarRatesLikeFive) {
  RatePanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->btnArr.size(), 5u);
  struct Case {
    const char* star;
    const char* lit;
  };
  for (const Case& c : {Case{"Star3", "11100"}, Case{"Star5", "11111"}, Case{"Star1", "10000"}}) {
    Tap(std::string("StarTrans/") + c.star);
    EXPECT_EQ(Lit(panel), c.lit) << c.star;
    engine::Node* star = game_.Find(std::string(kRate) + "/Card/StarTrans/" + c.star);
    EXPECT_GT(star->LocalScale().x, 1.05f) << "the tapped star pops";
    game_.RunFor(RatePanel::kPopTime + 0.05);
    EXPECT_FLOAT_EQ(star->LocalScale().x, 1.0f);
  }
  EXPECT_EQ(UserDataManager::Instance().RateState(), 0) << "stars are only shown";

  Tap("SubmitBtn");
  EXPECT_EQ(UserDataManager::Instance().RateState(), 1);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(opened_, std::vector<std::string>{"market://details?id=com.pulsetrack.game"});
  EXPECT_TRUE(game_.Log().Errors().empty()) << game_.Log().Errors().front();
}

TEST_F(RateScreenTest, ThePromptComesOncePerDayAfterThreeRunsAndNeverAfterARating) {
  EXPECT_FALSE(OpenSongList()) << "a new profile has played no run";
  Played(2);
  EXPECT_FALSE(OpenSongList());
  Played(1);
  ASSERT_TRUE(OpenSongList());
  const int today = UserDataManager::Instance().userDataView().rateTimestamp;
  EXPECT_FALSE(IsNewDay(today, std::time(nullptr))) << "today is stored before the screen opens";

  // Cancelled: nothing more today, but the prompt is due again on another day.
  Tap("CancleBtn");
  EXPECT_FALSE(Shown());
  EXPECT_EQ(UserDataManager::Instance().RateState(), 0);
  EXPECT_FALSE(OpenSongList());
  EXPECT_TRUE(opened_.empty());
  UserData yesterday = UserDataManager::Instance().userDataView();
  yesterday.rateTimestamp = ToTimestamp(std::time(nullptr) - 30 * 3600);
  JsonDataTool::WriteJson(UserDataManager::Instance().filePath, yesterday);
  UserDataManager::Instance().Dispose();
  EXPECT_TRUE(OpenSongList()) << "a new day";

  // Rated: never again, whatever the day.
  Tap("SubmitBtn");
  ASSERT_EQ(UserDataManager::Instance().RateState(), 1);
  UserData rated = UserDataManager::Instance().userDataView();
  rated.rateTimestamp = yesterday.rateTimestamp;
  JsonDataTool::WriteJson(UserDataManager::Instance().filePath, rated);
  UserDataManager::Instance().Dispose();
  EXPECT_FALSE(OpenSongList());
}

}  // namespace
