// The ball: steering by one finger, the landing test, previews and the revive placement.
#include <gtest/gtest.h>

#include "core/Common.h"
#include "engine/input/Input.h"
#include "gameplay/BlockManager.h"
#include "gameplay/GameCtrl.h"
#include "gameplay/PlayerManager.h"
#include "support/RunFixture.h"

namespace {

using engine::InputEvent;

// Each test runs on a freshly booted game with one ball loaded and the run switched on. The tests
// feed input through the engine queue and read the result back from the PlayerManager singleton,
// so a frame has to pass between cause and check.
class PlayerManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure here leaves SetUp and the test body is skipped, so no test runs against a
    // game that did not boot.
    ASSERT_TRUE(testing_support::BootForRun(harness, root));
    PlayerManager::Instance().LoadPlayerByID(-1);
    // Steering runs from the controller's frame while the run is on.
    GameCtrl::Instance().GameState = GameState::GameRunning;
  }
  // Queues one event and steps one frame, so the event has been handled when the call returns. The
  // height stays at 300, which makes every drag purely horizontal.
  void Pointer(InputEvent::Kind kind, float x, int id = 0) {
    engine::Input::Get().Queue({kind, {x, 300.0f}, id});
    harness.Step();
  }
  float BallX() const { return PlayerManager::Instance().CurPlayer()->LocalPos().x; }

  testing_support::GameHarness harness;
  testing_support::RunFixtureRoot root;
};

TEST_F(PlayerManagerTest, ADragMovesTheBallBySensitivityOverTheDesignWidthUpToTheWall) {
  struct Case {
    float drag;
    float x;
  };
  // 360 px move the ball 2 units, so 180 px are worth one unit. 540 px reach the wall at 3
  // exactly, and 900 px would give 5 but are held at 3.
  const Case cases[] = {{360.0f, 2.0f}, {540.0f, 3.0f}, {-180.0f, -1.0f}, {900.0f, 3.0f}};
  for (const Case& c : cases) {
    // Back to the centre, so each case measures its own drag and not the sum of the earlier ones.
    PlayerManager::Instance().CurPlayer()->LocalPos(glm::vec3(0.0f));
    Pointer(InputEvent::Kind::PointerDown, 100.0f);
    Pointer(InputEvent::Kind::PointerMove, 100.0f + c.drag);
    EXPECT_NEAR(BallX(), c.x, 1e-5f) << c.drag;
    Pointer(InputEvent::Kind::PointerUp, 100.0f + c.drag);
  }
}

TEST_F(PlayerManagerTest, LeavingTheWallNeedsNoMakingUpOfTheDistanceDraggedPastIt) {
  Pointer(InputEvent::Kind::PointerDown, 100.0f);
  Pointer(InputEvent::Kind::PointerMove, 1000.0f);  // 5 units' worth: stops at 3
  EXPECT_FLOAT_EQ(BallX(), 3.0f);
  // Measured from the finger's starting point, the drag is still 810 px or 4.5 units, which would
  // leave the ball at the wall. Getting 2.5 shows that each move is applied to the ball's limited
  // position.
  Pointer(InputEvent::Kind::PointerMove, 910.0f);  // 90 px back: 0.5 units
  EXPECT_NEAR(BallX(), 2.5f, 1e-5f);
}

TEST_F(PlayerManagerTest, TwoFingersDoNotSteerAndNothingSteersOutsideTheRun) {
  engine::Input& input = engine::Input::Get();
  input.Queue({InputEvent::Kind::TouchDown, {100.0f, 300.0f}, 1});
  input.Queue({InputEvent::Kind::TouchDown, {400.0f, 300.0f}, 2});
  harness.Step();
  // With one finger this move of 360 px would carry the ball 2 units; the second finger still
  // being down is what keeps it at 0.
  input.Queue({InputEvent::Kind::TouchMove, {460.0f, 300.0f}, 1});
  harness.Step();
  EXPECT_FLOAT_EQ(BallX(), 0.0f);
  // Both fingers are lifted before the state changes, so the second half begins with no touch held
  // over.
  input.Queue({InputEvent::Kind::TouchUp, {460.0f, 300.0f}, 1});
  input.Queue({InputEvent::Kind::TouchUp, {400.0f, 300.0f}, 2});
  harness.Step();
  GameCtrl::Instance().GameState = GameState::GameDie;
  Pointer(InputEvent::Kind::PointerDown, 100.0f);
  Pointer(InputEvent::Kind::PointerMove, 460.0f);
  EXPECT_FLOAT_EQ(BallX(), 0.0f);
}

TEST_F(PlayerManagerTest, TheLandingTestFindsBlocksUnderTheBallButNotObstacles) {
  // Two blocks: a plain one at time 0 and one of type 41 at time 1, which the cases below expect
  // at z = 8.
  std::vector<SongConfig> entries = {{1, 0.0f, 1, 0.0f, 0}, {2, 1.0f, 41, 0.0f, 0}};
  BlockManager::Instance().LoadConfig(1, entries);
  struct Case {
    glm::vec3 at;
    bool grounded;
  };
  // Half the block's width plus the probe reaches 0.75 + 0.2 = 0.95, so 0.9 counts as grounded and
  // 0.96 does not.
  const Case cases[] = {
      {{0.0f, 1.2f, 0.0f}, true},    // rest height over block 0
      {{0.9f, 1.2f, 0.0f}, true},    // the block is 1.5 wide, the probe 0.2 thick
      {{0.96f, 1.2f, 0.0f}, false},  // just beside it
      {{-1.5f, 1.2f, 8.0f}, false},  // onto block 1's obstacle
      {{0.0f, 1.2f, 4.0f}, false},   // in the gap between the blocks
      {{0.0f, 1.2f, 8.0f}, true},
  };
  for (const Case& c : cases) {
    // The parent transform is moved, not the ball's local position, because the landing test
    // follows the parent.
    PlayerManager::Instance().PlayerParentTrans()->SetPosition(c.at);
    EXPECT_EQ(PlayerManager::Instance().IsGround(), c.grounded) << c.at.x << "," << c.at.z;
  }
}

TEST_F(PlayerManagerTest, PreviewsBuildOnceAndShowTheSameSkinAgainAfterARun) {
  PlayerManager& players = PlayerManager::Instance();
  players.ShowPlayerByID(-1, true);
  ASSERT_EQ(players.PlayerDic().size(), 1u);
  // A borrowed pointer, kept to compare addresses: the same address after the second call means
  // the preview was not rebuilt.
  const Player* first = players.PlayerDic().begin()->second.get();
  players.ShowPlayerByID(-1, true);
  EXPECT_EQ(players.PlayerDic().begin()->second.get(), first);
  EXPECT_EQ(players.CurPlayer(), nullptr);

  // The run start loads the profile's ball, not the previewed one.
  players.ShowPlayerByID(3, false);
  // After these two calls the current ball is the one with id 1, although the preview asked for 3.
  players.SetPlayerShadow(false);
  ASSERT_NE(players.CurPlayer(), nullptr);
  EXPECT_EQ(players.CurPlayer()->PlayerID(), 1);
  EXPECT_FALSE(players.CurPlayer()->ShadowShown());

  // A preview of the skin previewed last shows a ball again after a run disposed it.
  players.ShowPlayerByID(3, false);
  // The end of the run empties the preview map, so asking for skin 3 again has to build a new ball
  // even though it was also the last one shown.
  players.GameEnd();
  EXPECT_TRUE(players.PlayerDic().empty());
  players.ShowPlayerByID(3, false);
  ASSERT_EQ(players.PlayerDic().size(), 1u);
  EXPECT_NE(players.PlayerDic().at(3)->playerTrans(), nullptr);
}

TEST_F(PlayerManagerTest, AReviveSetsTheBallOnTheMissedBlockOnTheCentreLine) {
  PlayerManager& players = PlayerManager::Instance();
  // Ball and camera both start off the centre line, so the zeros expected below can only come from
  // the revive. The camera keeps its height and depth, and the ball's parent lands at the rest
  // height of 1.2.
  players.CurPlayer()->LocalPos({1.7f, 0.0f, 0.0f});
  Common::CameraTrans()->SetPosition({1.0f, 4.5f, 12.0f});
  players.ResetRevivePlayer(24.0f);
  EXPECT_FLOAT_EQ(BallX(), 0.0f);
  EXPECT_EQ(players.PlayerParentTrans()->Position(), glm::vec3(0.0f, 1.2f, 24.0f));
  EXPECT_EQ(players.CameraPos(), glm::vec3(0.0f, 4.5f, 12.0f));
  EXPECT_TRUE(players.CurPlayer()->ShadowShown());
}

}  // namespace
