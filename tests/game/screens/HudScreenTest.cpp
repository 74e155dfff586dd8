// The in-game screen on the booted game, the run stood in for through the run
// control: the landing feedback sent on the bus, the tap area that starts a
// run only while one waits for its tap, and what a revive keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MessageManager.h"
#include "engine/render/Sprite.h"
#include "screens/hud/GamePanel.h"
#include "screens/run/RunControl.h"
#include "support/GameHarness.h"
#include "ui/UIPanelManager.h"

namespace {

using testing_support::GameHarness;

// Checks the in-game panel by its public widgets while the fixture plays the part of the run.
// SetUp boots the game, drops the loading panel and puts callbacks into the shared RunControl, so
// the panel reads its state from state_ and the states it sends land in sent_. A test opens the
// panel in a chosen state, then broadcasts landings or calls the tap handler, and steps the game
// so that the animations advance. TearDown clears the shared callbacks again.
class HudScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(game_.Boot());
    game_.Step();
    UIPanelManager::Instance().DestroyPanel(PanelType::LoadingPanel);
    RunControl& run = RunControl::Get();
    // Reads state_ at the moment of the call, so a test can change the state while the panel is
    // already open.
    run.gameState = [this] { return state_; };
    run.playingName = [] { return std::string("First Light"); };
    run.onHandleGameState = [this](int state) { sent_.push_back(state); };
  }
  // The callbacks capture this fixture, which dies with the test, while RunControl::Get() outlives
  // it; a fresh RunControl leaves no callback pointing at a destroyed object.
  void TearDown() override { RunControl::Get() = RunControl(); }

  // The state is set before opening because the panel picks its layout from it. Returns null when
  // the panel has no logic or its view is of another type.
  GamePanel* Open(int state) {
    state_ = state;
    UIPanelManager::Instance().OpenPanel(PanelType::GamePanel);
    BaseLogic* logic = UIPanelManager::Instance().GetLogic(PanelType::GamePanel);
    return logic != nullptr ? dynamic_cast<GamePanel*>(logic->uiPanel()) : nullptr;
  }
  static void Land(int score, int combo) { MessageManager::BroadMessage(GamePanel::kScoreMessage, score, combo); }
  static bool Is(GamePanel* panel, const char* sprite) {
    return panel->greatImgae->sprite == engine::SpriteAtlas::LoadSprite("Atlas/Game", sprite);
  }

  GameHarness game_;
  int state_ = RunControl::kGameReady;
  std::vector<int> sent_;
};

TEST_F(HudScreenTest, ALandingPopsTheScoreAndShowsItsGradeAndStreak) {
  GamePanel* panel = Open(RunControl::kGameReady);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->songNameText->text, "First Light");
  EXPECT_EQ(panel->scoreText->text, "0");
  EXPECT_FALSE(panel->greatImgae->GetNode()->ActiveSelf());
  EXPECT_TRUE(panel->anchorObj->ActiveSelf());
  EXPECT_FALSE(panel->gameAnchorObj->ActiveSelf());

  // The streak broke: "Great", no streak text; the next centred landing: "Perfect", "X1".
  Land(5, 0);
  EXPECT_TRUE(Is(panel, "Great"));
  EXPECT_FALSE(panel->comboText->GetNode()->ActiveSelf());
  EXPECT_EQ(panel->scoreText->text, "0") << "the text changes at the top of the pop";
  // Long enough to get past the top of the pop, where the text is swapped.
  game_.RunFor(0.35);
  EXPECT_EQ(panel->scoreText->text, "5");
  Land(7, 1);
  EXPECT_TRUE(Is(panel, "Perfect"));
  EXPECT_TRUE(panel->comboText->GetNode()->ActiveSelf());
  EXPECT_EQ(panel->comboText->text, "X1");
  EXPECT_TRUE(panel->particleArr.at(0)->IsPlaying());

  // Two landings within 0.1 s: the second's score is the one that stays.
  game_.Step(2);
  Land(9, 2);
  game_.RunFor(0.5);
  EXPECT_EQ(panel->scoreText->text, "9");
  // The second pop began while the first was under way, so a scale back at 1 shows that the
  // interruption left nothing enlarged.
  EXPECT_FLOAT_EQ(panel->scoreText->GetNode()->LocalScale().x, 1.0f);
  EXPECT_FLOAT_EQ(panel->greatImgae->GetNode()->LocalScale().x, 1.0f);
}

TEST_F(HudScreenTest, TheTapAreaStartsOnlyARunWaitingForItsTap) {
  struct Case {
    int state;
    bool starts;
  };
  const Case cases[] = {{RunControl::kGameReady, true}, {RunControl::kGameRevive, true}, {3 /* running */, false},
                        {6 /* died */, false},          {RunControl::kGameEnd, false}};
  for (const Case& c : cases) {
    GamePanel* panel = Open(c.state);
    // Leaves only what this case's own tap sends.
    sent_.clear();
    panel->OnHandleMaskClick();
    EXPECT_EQ(sent_, c.starts ? std::vector<int>{RunControl::kGameStart} : std::vector<int>{}) << c.state;
    // The revive case leaves this object active, so the running case after it also relies on
    // opening to hide it again.
    EXPECT_EQ(panel->gameAnchorObj->ActiveSelf(), c.starts) << c.state;
  }
}

TEST_F(HudScreenTest, AfterAReviveTheScoreStaysAndANewRunStartsFromZero) {
  GamePanel* panel = Open(RunControl::kGameReady);
  Land(42, 3);
  game_.RunFor(0.3);
  // 6 is the died state of the table above; a tap in it sends no start.
  state_ = 6;
  panel->OnHandleMaskClick();
  Open(RunControl::kGameRevive);
  EXPECT_EQ(panel->scoreText->text, "42");
  EXPECT_TRUE(panel->anchorObj->ActiveSelf()) << "waiting for the tap again";
  Open(RunControl::kGameReady);
  EXPECT_EQ(panel->scoreText->text, "0");
}

}  // namespace
