// The track laid out on the fixture blocks: positions, look-ahead, marks,
// obstacles, moving blocks and the landing reaction.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/Common.h"
#include "core/MessageManager.h"
#include "gameplay/BlockManager.h"
#include "gameplay/GameCtrl.h"
#include "gameplay/PlayerManager.h"
#include "gameplay/RunLinks.h"
#include "presentation/pool/GamePoolManager.h"
#include "presentation/scene/SceneManager.h"
#include "support/RunFixture.h"

namespace {

using testing_support::Entries;

class BlockTrackTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::BootForRun(harness, root));
    MessageManager::AddListener<int, int>("OnHandleScore", [this](int score, int count) { scores.push_back({score, count}); });
    RunLinks::playEffect = [this](EffectPoolType type, const glm::vec3&, float, const engine::Color*) { effects.push_back(type); };
    PlayerManager::Instance().LoadPlayerByID(-1);
  }
  void TearDown() override { RunLinks::playEffect = nullptr; }

  BlockManager& Track() { return BlockManager::Instance(); }
  /// Puts the ball `dx` to the side of block `i` and plays that block's landing.
  void LandBeside(int i, float dx) {
    glm::vec3 b = Track().Block(i).TransPos();
    PlayerManager::Instance().PlayerParentTrans()->SetPosition({b.x + dx, 1.2f, b.z});
    Track().PlayBlockEffect(i);
  }

  testing_support::GameHarness harness;
  testing_support::RunFixtureRoot root;
  std::vector<std::pair<int, int>> scores;
  std::vector<EffectPoolType> effects;
};

TEST_F(BlockTrackTest, LaysBlocksOutEightUnitsPerSecondWithTheGapsBetweenThem) {
  Track().LoadConfig(1, Entries({0.0f, 0.5f, 1.25f}));
  ASSERT_EQ(Track().BlockCount(), 3);
  const float z[] = {0.0f, 4.0f, 10.0f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(Track().GetBlockZValue(i), z[i]);
    EXPECT_FLOAT_EQ(Track().Block(i).TransPos().z, z[i]);
    EXPECT_EQ(Track().Block(i).LocalScale(), glm::vec3(1.5f, 1.0f, 1.5f));
  }
  EXPECT_EQ(Track().DisList(), (std::vector<float>{0.0f, 0.5f, 0.75f}));
  EXPECT_FLOAT_EQ(Track().GetDisTime(2), 0.75f);
  EXPECT_FLOAT_EQ(Track().GetDisTime(3), -1.0f);
  EXPECT_FLOAT_EQ(Track().GetBlcokTime(1), 0.5f) << "a landing is due on the chart time";
  EXPECT_EQ(Track().Block(1).BlockTrans()->Name(), "id:2, time: 0.5, blockType: 1");
  EXPECT_EQ(Track().Block(0).BlockTrans()->Layer(), 7);
}

TEST_F(BlockTrackTest, BlocksPastTheFifthWaitAheadAndFlyInFiveLandingsEarly) {
  Track().LoadConfig(1, Entries({0, 1, 2, 3, 4, 5, 6}));
  EXPECT_FLOAT_EQ(Track().Block(5).TransPos().z, 40.0f);
  EXPECT_FLOAT_EQ(Track().Block(6).TransPos().z, 48.0f + 200.0f);
  Track().PlayMoveBlock(1);
  harness.RunFor(0.3);
  EXPECT_FLOAT_EQ(Track().Block(6).TransPos().z, 48.0f);
  Track().PlayMoveBlock(2);  // 2 + 5 is past the end: nothing
}

TEST_F(BlockTrackTest, EmptyTrackAnswersMinusOne) {
  Track().LoadConfig(1, {});
  EXPECT_FLOAT_EQ(Track().GetBlcokTime(0), -1.0f);
  EXPECT_FLOAT_EQ(Track().GetDisTime(0), -1.0f);
}

TEST_F(BlockTrackTest, MarksAndStarsRideOnTheBlocksThatReachTheirFractions) {
  std::vector<float> times;
  for (int i = 0; i < 100; ++i) times.push_back(static_cast<float>(i));
  Track().LoadConfig(1, Entries(times));
  std::vector<int> marked, starred;
  for (int i = 0; i < 100; ++i) {
    if (Track().Record(i).PropState() == 1) marked.push_back(i);
    if (Track().Record(i).PropState() == 2) starred.push_back(i);
  }
  EXPECT_EQ(marked, (std::vector<int>{20, 40, 60, 80}));
  EXPECT_EQ(starred, (std::vector<int>{33, 66, 99}));
  // A mark waits parked until its block is built, then hangs 1.5 above it and travels with it.
  engine::Node* mark = Track().ProgressMarks()[0].Get();
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->Position(), Common::HidePos);
  Track().PlayMoveBlock(14);
  EXPECT_EQ(mark->Parent(), Track().Block(20).BlockTrans());
  EXPECT_EQ(Track().Block(20).PropState(), 1);
  EXPECT_FLOAT_EQ(mark->Position().y, 1.5f);
}

TEST_F(BlockTrackTest, ClearingTheTrackReleasesEveryMarkAndThePools) {
  Track().LoadConfig(1, Entries({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  std::vector<engine::Handle<engine::Node>> marks(Track().ProgressMarks().begin(), Track().ProgressMarks().end());
  marks.insert(marks.end(), Track().StarMarks().begin(), Track().StarMarks().end());
  // One collected mark, parked under the block anchor.
  LandBeside(2, 0.0f);
  ASSERT_EQ(marks.size(), 7u);
  for (const auto& mark : marks) ASSERT_TRUE(mark);
  Track().GameEnd();
  harness.Step();
  for (const auto& mark : marks) EXPECT_FALSE(mark);
  EXPECT_EQ(GamePoolManager::Instance().PoolSize(PoolType::Block), 0u);
  EXPECT_EQ(Common::BlockTrans()->ChildCount(), 0u);
}

TEST_F(BlockTrackTest, TypeFortyThreeObstaclesFaceTheCentre) {
  struct Case {
    float x;
    float leftX, rightX;  // world x of the obstacles
  };
  const Case cases[] = {{1.5f, 0.0f, -1.5f}, {-1.5f, 0.0f, 1.5f}, {1.0f, -0.5f, 2.5f}};
  for (const Case& c : cases) {
    Track().LoadConfig(1, Entries({0.0f, 1.0f}, 43, c.x));
    const BlockBase& block = Track().Block(0);
    ASSERT_NE(block.LeftHinder(), nullptr);
    ASSERT_NE(block.RightHinder(), nullptr);
    EXPECT_NEAR(block.LeftHinder()->Position().x, c.leftX, 1e-5f) << c.x;
    EXPECT_NEAR(block.RightHinder()->Position().x, c.rightX, 1e-5f) << c.x;
    EXPECT_EQ(block.LeftHinder()->Layer(), 9);
  }
}

TEST_F(BlockTrackTest, MovingBlocksBounceAtTheLimitAndOneStartingBeyondItTurnsBackOnce) {
  std::vector<SongConfig> entries = {{1, 0.0f, 31, 1.5f, 3}, {2, 1.0f, 31, 2.6f, 3}, {3, 2.0f, 1, 0.0f, 0}};
  Track().LoadConfig(1, entries);
  float maxInside = 0.0f;
  std::vector<float> outside;
  for (int frame = 0; frame < 120; ++frame) {
    harness.Step();
    maxInside = std::max(maxInside, Track().Block(0).TransPos().x);
    outside.push_back(Track().Block(1).TransPos().x);
  }
  EXPECT_LT(maxInside, 2.06f);                      // reached 2 and turned
  EXPECT_LT(Track().Block(0).TransPos().x, 2.0f);   // and is on its way back
  // The block that started at 2.6 heads to the centre without jittering.
  for (std::size_t i = 1; i < 40; ++i) EXPECT_LT(outside[i], outside[i - 1]) << i;
  EXPECT_LT(outside[39], 1.0f);
  // A revive stops a moving block on the centre line.
  Track().ResetBlockPos(0);
  harness.Step(10);
  EXPECT_FLOAT_EQ(Track().Block(0).TransPos().x, 0.0f);
}

TEST_F(BlockTrackTest, ReviveRecentresAtMostFiveBlocksAndNeverTheLast) {
  Track().LoadConfig(1, Entries({0, 1, 2, 3}, 1, 1.0f));
  Track().ResetBlockPos(3);  // the last block: nothing
  EXPECT_FLOAT_EQ(Track().Block(3).TransPos().x, 1.0f);
  Track().ResetBlockPos(2);
  EXPECT_FLOAT_EQ(Track().Block(2).TransPos().x, 0.0f);
  EXPECT_FLOAT_EQ(Track().Block(3).TransPos().x, 1.0f);
  EXPECT_FLOAT_EQ(Track().Block(1).TransPos().x, 1.0f);
}

TEST_F(BlockTrackTest, CentredLandingsBuildTheStreakAndScore) {
  std::vector<float> times;
  for (int i = 0; i < 9; ++i) times.push_back(static_cast<float>(i));
  Track().LoadConfig(1, Entries(times));
  const float offsets[] = {0.2f, 0.0f, 0.1f, -0.2f, 0.0f, 0.21f, 0.0f};
  for (int i = 0; i < 7; ++i) LandBeside(i, offsets[i]);
  // Score: +1 when the streak is 0, else +2.
  std::vector<std::pair<int, int>> expected = {{2, 1}, {4, 2}, {6, 3}, {8, 4}, {10, 5}, {11, 0}, {13, 1}};
  EXPECT_EQ(scores, expected);
  std::vector<EffectPoolType> bursts;
  for (EffectPoolType type : effects) {
    if (type == EffectPoolType::BlockEffect || type == EffectPoolType::BlockBigEffect) bursts.push_back(type);
  }
  using E = EffectPoolType;
  EXPECT_EQ(bursts, (std::vector<E>{E::BlockEffect, E::BlockEffect, E::BlockEffect, E::BlockEffect, E::BlockBigEffect,
                                    E::BlockEffect, E::BlockEffect}));
}

TEST_F(BlockTrackTest, AStarIsCollectedOnAnyLandingOnItsBlock) {
  Track().LoadConfig(1, Entries({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  int star = -1;
  for (int i = 0; i < 10 && star < 0; ++i) {
    if (Track().Block(i).PropState() == 2) star = i;
  }
  ASSERT_GE(star, 0);
  engine::Node* mark = Track().StarMarks()[0].Get();
  LandBeside(star, 0.5f);  // off centre
  EXPECT_EQ(GameCtrl::Instance().StarCount(), 1);
  EXPECT_EQ(mark->Position(), Common::HidePos);
  EXPECT_EQ(mark->Parent(), Common::BlockTrans());
  EXPECT_NE(std::find(effects.begin(), effects.end(), EffectPoolType::StarEffect), effects.end());
}

TEST_F(BlockTrackTest, BreakingBlocksDisappearAndALongBlockRecoloursAfterItsBursts) {
  std::vector<SongConfig> entries = Entries({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});  // no mark on the first two
  entries[0].type = 12;
  entries[1].type = 22;
  Track().LoadConfig(1, entries);
  SceneManager::Instance().LoadSceneByID(1);
  std::vector<std::pair<EffectPoolType, engine::Color>> played;
  RunLinks::playEffect = [&](EffectPoolType type, const glm::vec3&, float, const engine::Color* colour) {
    played.push_back({type, colour != nullptr ? *colour : engine::Color(-1.0f)});
  };
  LandBeside(0, 0.0f);
  EXPECT_EQ(Track().Block(0).TransPos(), Common::HidePos);
  played.clear();
  engine::Color before = SceneManager::Instance().SceneColor();
  LandBeside(1, 0.0f);
  EXPECT_EQ(Track().Block(1).TransPos(), Common::HidePos);
  using E = EffectPoolType;
  ASSERT_EQ(played.size(), 3u);
  EXPECT_EQ(played[0].first, E::BlockEffect);
  EXPECT_EQ(played[1].first, E::LongBlockEffect);
  EXPECT_EQ(played[2].first, E::BlockBrokenEffect);
  // The bursts play in the old colour; the scene and the shared block material then take the new one.
  for (const auto& [type, colour] : played) EXPECT_EQ(colour, before) << static_cast<int>(type);
  engine::Color after = SceneManager::Instance().SceneColor();
  EXPECT_NE(after, before);
  EXPECT_EQ(BlockBase::blockMaterial->GetColor("_EmisColor"), after);
}

}  // namespace
