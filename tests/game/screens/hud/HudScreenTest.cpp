// The in-game screen on the booted game, the run stood in for through the run
// control: the landing feedback sent on the bus, the tap area that starts a
// run only while one waits for its tap, and what a revive keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/GoogleADManager.h"
#include "core/MessageManager.h"
#include "data/config/ConfigData.h"
#include "data/profile/UserDataManager.h"
#include "engine/ads/ScriptedAdNetwork.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Sprite.h"
#include "gameplay/GameState.h"
#include "gameplay/PlayerManager.h"
#include "screens/hud/GamePanel.h"
#include "screens/run/RunControl.h"
#include "support/GameHarness.h"
#include "support/ScreenTests.h"
#include "ui/UIPanelManager.h"

namespace {

using testing_support::GameHarness;

class HudScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(game_.Boot());
    game_.Step();
    UIPanelManager::Instance().DestroyPanel(PanelType::LoadingPanel);
  }

  // The game controller is stood in for: its state is the test's, the states sent are recorded.
  GameSeams StandIn() {
    // Runs while game_ is being initialised, before state_ and sent_ exist. The lambdas may
    // therefore only capture this here and must not be called until the fixture is complete.
    auto control = std::make_unique<RunControl>();
    control->gameState = [this] { return state_; };
    control->playingName = [] { return std::string("First Light"); };
    control->onHandleGameState = [this](GameState state) { sent_.push_back(state); };
    GameSeams seams;
    // The seams take ownership of the control, so a test reaches it only through state_ and sent_.
    seams.Provide(std::move(control));
    return seams;
  }

  // Sets the state first because the panel chooses its layout from it while opening.
  GamePanel* Open(GameState state) {
    state_ = state;
    return testing_support::OpenPanelView<GamePanel>(PanelType::GamePanel);
  }
  static void Land(int score, int combo) { MessageManager::BroadMessage(GamePanel::kScoreMessage, score, combo); }
  static bool Is(GamePanel* panel, const char* sprite) {
    // Compares with the sprite loaded by name from the atlas, so it relies on the atlas giving an
    // equal sprite for the same name.
    return panel->greatImgae->sprite == engine::SpriteAtlas::LoadSprite("Atlas/Game", sprite);
  }

  GameHarness game_{{}, "Scenes/Main", nullptr, testing_support::WithGame(StandIn())};
  GameState state_ = GameState::GameReady;
  std::vector<GameState> sent_;
};

TEST_F(HudScreenTest, ALandingPopsTheScoreAndShowsItsGradeAndStreak) {
  GamePanel* panel = Open(GameState::GameReady);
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
  // Gets past the top of the pop, where the new text is put in.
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
  // A pop cut short by the next one must still end at normal size.
  EXPECT_FLOAT_EQ(panel->scoreText->GetNode()->LocalScale().x, 1.0f);
  EXPECT_FLOAT_EQ(panel->greatImgae->GetNode()->LocalScale().x, 1.0f);
}

TEST_F(HudScreenTest, TheTapAreaStartsOnlyARunWaitingForItsTap) {
  struct Case {
    GameState state;
    bool starts;
  };
  const Case cases[] = {{GameState::GameReady, true}, {GameState::GameRevive, true}, {GameState::GameRunning, false},
                        {GameState::GameDie, false},  {GameState::GameEnd, false}};
  for (const Case& c : cases) {
    GamePanel* panel = Open(c.state);
    // Leaves only what this case's tap sends.
    sent_.clear();
    panel->OnHandleMaskClick();
    EXPECT_EQ(sent_, c.starts ? std::vector<GameState>{GameState::GameStart} : std::vector<GameState>{}) << GameStateName(c.state);
    // The revive case ends with this object active, so the running case also shows that opening
    // hides it again.
    EXPECT_EQ(panel->gameAnchorObj->ActiveSelf(), c.starts) << GameStateName(c.state);
  }
}

TEST_F(HudScreenTest, AfterAReviveTheScoreStaysAndANewRunStartsFromZero) {
  GamePanel* panel = Open(GameState::GameReady);
  Land(42, 3);
  game_.RunFor(0.3);
  // Changes the state under the open panel: the tap that follows finds a dead run and starts
  // nothing.
  state_ = GameState::GameDie;
  panel->OnHandleMaskClick();
  // The view from the first Open is read again below, so these checks rely on reopening keeping
  // the same panel object.
  Open(GameState::GameRevive);
  EXPECT_EQ(panel->scoreText->text, "42");
  EXPECT_TRUE(panel->anchorObj->ActiveSelf()) << "waiting for the tap again";
  Open(GameState::GameReady);
  EXPECT_EQ(panel->scoreText->text, "0");
}

// The ball strip: skin 1 Classic free, 2 Ruby 200 gems, 3 Jade by advertisement, 4 Sunburst 400 gems.
class HudScreenStripTest : public HudScreenTest {
protected:
  void SetUp() override {
    HudScreenTest::SetUp();
    // The strip's skins and prices come from the tables, so they must be loaded before a panel is
    // opened.
    ASSERT_TRUE(game_.RunUntil([] { return ConfigData::Instance().AllTablesLoaded(); }, 5.0));
    // 0 marks a player who is not new; a new one gets no ball button.
    UserDataManager::Instance().UpdateNewPlayer(0);
  }
  static bool Shown(engine::Component* component) {
    return component != nullptr && component->GetNode()->ActiveInHierarchy();
  }
  // The strip's position tells its state: endVal when closed, startVal when slid in.
  static float StripY(GamePanel* panel) { return panel->playerListRectTrans->anchoredPosition.y; }
  // The one ball on the track (shown as a preview or loaded for the run), or -1.
  static int BallOnTrack() {
    // Two balls also give -1, so a match on an id proves that the ball shown before is gone.
    const auto& balls = PlayerManager::Instance().PlayerDic();
    return balls.size() == 1 && balls.begin()->second->playerTrans() != nullptr ? balls.begin()->first : -1;
  }
};

TEST_F(HudScreenStripTest, TheBallButtonShowsBeforeARunOfAPlayerWhoIsNotNewAndTheStripOpensClosed) {
  struct Case {
    GameState state;
    int newPlayer;
    bool button;
  };
  // Each later case changes one thing from the first: the state, then the new-player mark.
  const Case cases[] = {{GameState::GameReady, 0, true}, {GameState::GameRevive, 0, false}, {GameState::GameReady, 1, false}};
  for (const Case& c : cases) {
    UserDataManager::Instance().UpdateNewPlayer(c.newPlayer);
    GamePanel* panel = Open(c.state);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Shown(panel->ballBtn.Get()), c.button) << GameStateName(c.state) << " " << c.newPlayer;
    EXPECT_FLOAT_EQ(StripY(panel), GamePanel::endVal);
  }
}

TEST_F(HudScreenStripTest, TheStripSlidesInOnTheSkinInUseAndTheTrackShowsThatBallAgainWhenItCloses) {
  GamePanel* panel = Open(GameState::GameReady);
  PlayerManager::Instance().LoadPlayerByID(-1);  // the run's ball, as the controller readies it
  ASSERT_EQ(panel->itemArr.size(), 8u);
  ASSERT_TRUE(game_.TapNode("Game/UIRoot/FirstLayer/GamePanel/Anchor/BallBtn"));
  game_.Step();
  EXPECT_FALSE(Shown(panel->ballBtn.Get()));
  // Covers the whole slide, so the position can be compared with its exact end value.
  game_.RunFor(0.15);
  EXPECT_FLOAT_EQ(StripY(panel), GamePanel::startVal);
  // Nothing has been tapped in the strip yet; opening it selects the skin in use, here 1.
  EXPECT_EQ(panel->selectId, 1);
  EXPECT_TRUE(Shown(panel->actions.usedBtn.Get()));
  EXPECT_EQ(panel->actions.usedText->text, "Using");

  // Trying a skin on shows it on the track without a jump or a shadow; the run's ball is gone.
  ASSERT_TRUE(game_.TapNode("Game/UIRoot/FirstLayer/GamePanel/Anchor/PlayerList/Scroll/Content/PlayerItem_4"));
  game_.Step(3);
  EXPECT_EQ(BallOnTrack(), 4);
  // A preview is in the player table but is not the current player, so there is no ball to run
  // with while a skin is tried on.
  EXPECT_EQ(PlayerManager::Instance().CurPlayer(), nullptr);
  EXPECT_FALSE(PlayerManager::Instance().PlayerDic().at(4)->ShadowShown());
  EXPECT_TRUE(Shown(panel->actions.goldBtn.Get()));

  panel->PlayListTweener(false);
  // The preview is swapped back as soon as closing begins; the slide itself still needs the time
  // run below.
  EXPECT_EQ(BallOnTrack(), 1) << "the skin in use, the one that will run";
  game_.RunFor(0.15);
  EXPECT_FLOAT_EQ(StripY(panel), GamePanel::endVal);
  EXPECT_TRUE(Shown(panel->ballBtn.Get()));
}

TEST_F(HudScreenStripTest, UseAndBuyActOnlyOnTheTappedSkinChargeOnceAndRefreshTheGemCount) {
  UserDataManager& profile = UserDataManager::Instance();
  GamePanel* panel = Open(GameState::GameReady);
  // Never a skin nobody tapped, nor one outside the table or still locked.
  for (int id : {-1, 99, 4}) {
    // Set directly, past OnHandleItemClick, so the button handlers have to check the id
    // themselves.
    panel->selectId = id;
    panel->OnHandleUsedBtn();
    panel->OnHandleGoldBtn();
    EXPECT_EQ(profile.PlayerID(), 1) << id;
  }
  // 250 gems pay for Ruby at 200 and leave 50, too few for Sunburst at 400 further down.
  profile.UpdateGold(250);
  panel->PlayListTweener(true);
  panel->OnHandleItemClick(2);
  EXPECT_EQ(panel->actions.diamondImage->sprite, engine::SpriteAtlas::LoadSprite("Atlas/Player", PlayerActions::kDiamondOn));
  panel->OnHandleGoldBtn();
  EXPECT_EQ(profile.TotalGold(), 50);
  EXPECT_EQ(profile.PlayerID(), 2);
  EXPECT_EQ(panel->goldText->text, "50");
  EXPECT_EQ(panel->actions.usedText->text, "Using");
  // Items are in skin order from 1, so index 0 is Classic, which was in use until the purchase.
  EXPECT_FALSE(panel->itemArr.at(0)->equipImage->Enabled()) << "the free skin left in use has no mark";
  // Skin 2 is still selected, so this is a second press on a skin now owned.
  panel->OnHandleGoldBtn();
  EXPECT_EQ(profile.TotalGold(), 50) << "owned: never charged again";

  // Using a free skin again; the gem face reads the balance at the tap.
  panel->OnHandleItemClick(1);
  panel->OnHandleUsedBtn();
  EXPECT_EQ(profile.PlayerID(), 1);
  panel->OnHandleItemClick(4);
  // With 50 gems against a price of 400 the face is the "off" one, and the press below changes
  // neither balance nor ownership.
  EXPECT_EQ(panel->actions.diamondImage->sprite, engine::SpriteAtlas::LoadSprite("Atlas/Player", PlayerActions::kDiamondOff));
  panel->OnHandleGoldBtn();
  EXPECT_EQ(profile.TotalGold(), 50);
  EXPECT_FALSE(profile.IsExistPlayer(4));
}

TEST_F(HudScreenStripTest, AnAdvertisementRewardUnlocksTheSkinTappedWhenItWasAskedFor) {
  // A rewarded advertisement has to be loaded before the button can show one.
  ASSERT_TRUE(game_.RunUntil([] { return GoogleADManager::Instance()->HasRewarded(); }, 5.0));
  engine::ScriptedAdNetwork* network = engine::ScriptedAdNetwork::Current();
  ASSERT_NE(network, nullptr);
  GamePanel* panel = Open(GameState::GameReady);
  panel->PlayListTweener(true);
  panel->OnHandleItemClick(3);
  // Queued before the button is pressed, so that the show finds its outcome waiting.
  network->QueueShow(engine::AdFormat::Rewarded, engine::ScriptedShow::Watched);
  panel->OnHandleADBtn();
  // Moves the selection while the advertisement is still running; a reward that read selectId on
  // arrival would unlock 5 and not 3.
  panel->OnHandleItemClick(5);
  game_.RunFor(0.5);
  UserDataManager& profile = UserDataManager::Instance();
  EXPECT_TRUE(profile.IsExistPlayer(3));
  EXPECT_FALSE(profile.IsExistPlayer(5));
  // The reward also puts the unlocked skin in use, although another one is selected by then.
  EXPECT_EQ(profile.PlayerID(), 3);
  EXPECT_TRUE(Shown(panel->actions.adBtn.Get())) << "skin 5 is still selected and still locked";
}

}  // namespace
