// The track laid out on the fixture blocks: positions, look-ahead, marks,
// obstacles, moving blocks and the landing reaction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Renderer.h"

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
    PlayerManager::Instance().LoadPlayerByID(-1);
  }
  // A case's recorder may hold its locals: none is called once it ends.
  void TearDown() override { onEffect = nullptr; }

  // The bursts the track plays go to `onEffect` instead of the effect manager.
  GameSeams RecordingEffects() {
    auto links = std::make_unique<RunLinks>();
    links->playEffect = [this](EffectPoolType type, const glm::vec3&, float, const engine::Color* colour) {
      if (onEffect) onEffect(type, colour);
    };
    GameSeams seams;
    seams.Provide(std::move(links));
    return seams;
  }

  BlockManager& Track() { return BlockManager::Instance(); }
  /// Puts the ball `dx` to the side of block `i` and plays that block's landing.
  void LandBeside(int i, float dx) {
    // The ball shares the block's z and stands at a fixed height, so dx alone decides how centred
    // the landing is. The position is read before the effect plays, since a landing can move the
    // block away.
    glm::vec3 b = Track().Block(i).TransPos();
    PlayerManager::Instance().PlayerParentTrans()->SetPosition({b.x + dx, 1.2f, b.z});
    Track().PlayBlockEffect(i);
  }

  std::function<void(EffectPoolType, const engine::Color*)> onEffect = [this](EffectPoolType type, const engine::Color*) {
    effects.push_back(type);
  };
  testing_support::GameHarness harness{{}, "Scenes/Main", nullptr, testing_support::WithGame(RecordingEffects())};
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
  // Index 5 already stands at its place, 5 × 8 = 40. Index 6 belongs at 6 × 8 = 48 but waits 200
  // further ahead.
  EXPECT_FLOAT_EQ(Track().Block(6).TransPos().z, 48.0f + 200.0f);
  // A landing on index 1 calls in index 1 + 5 = 6, and 0.3 s is enough for it to arrive.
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
  // Handles are copied before the track is cleared: they turn false once their node is gone, which
  // a raw pointer could not show.
  std::vector<engine::Handle<engine::Node>> marks(Track().ProgressMarks().begin(), Track().ProgressMarks().end());
  marks.insert(marks.end(), Track().StarMarks().begin(), Track().StarMarks().end());
  // One collected mark, parked under the block anchor.
  LandBeside(2, 0.0f);
  // Four progress marks and three stars. The collected one is still alive, because collecting
  // moves a mark aside without destroying it.
  ASSERT_EQ(marks.size(), 7u);
  for (const auto& mark : marks) ASSERT_TRUE(mark);
  Track().GameEnd();
  // The handles are read after a full step, so releases put off to the end of a frame have taken
  // effect.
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
  // At x = 1.5 both obstacles stand on the centre side, 1.5 and 3 away: 1.5 - 1.5 = 0 and 1.5 - 3
  // = -1.5. At -1.5 this is mirrored. At 1.0 there is one on either side, 1.5 away: -0.5 and 2.5.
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
  // Both type 31 blocks move: the first starts inside the limit of 2, the second beyond it at 2.6.
  // The third stays still.
  std::vector<SongConfig> entries = {{1, 0.0f, 31, 1.5f, 3}, {2, 1.0f, 31, 2.6f, 3}, {3, 2.0f, 1, 0.0f, 0}};
  Track().LoadConfig(1, entries);
  float maxInside = 0.0f;
  std::vector<float> outside;
  for (int frame = 0; frame < 120; ++frame) {
    harness.Step();
    maxInside = std::max(maxInside, Track().Block(0).TransPos().x);
    outside.push_back(Track().Block(1).TransPos().x);
  }
  // The margin above 2 leaves room for the step that carries the block just past the limit before
  // it turns.
  EXPECT_LT(maxInside, 2.06f);                      // reached 2 and turned
  EXPECT_LT(Track().Block(0).TransPos().x, 2.0f);   // and is on its way back
  // The block that started at 2.6 heads to the centre without jittering.
  for (std::size_t i = 1; i < 40; ++i) EXPECT_LT(outside[i], outside[i - 1]) << i;
  // A block that reversed on every frame spent beyond the limit would still be trembling near 2.6
  // by now.
  EXPECT_LT(outside[39], 1.0f);
  // A revive stops a moving block on the centre line.
  Track().ResetBlockPos(0);
  // Further steps show that the block has really stopped and was not just placed at 0 for one
  // frame.
  harness.Step(10);
  EXPECT_FLOAT_EQ(Track().Block(0).TransPos().x, 0.0f);
}

TEST_F(BlockTrackTest, ReviveRecentresAtMostFiveBlocksAndNeverTheLast) {
  Track().LoadConfig(1, Entries({0, 1, 2, 3}, 1, 1.0f));
  Track().ResetBlockPos(3);  // the last block: nothing
  EXPECT_FLOAT_EQ(Track().Block(3).TransPos().x, 1.0f);
  // Recentring starts at the given block and goes forward. From index 2 of four it reaches only
  // index 2, because index 3 is the last, and index 1 behind it keeps its x of 1.
  Track().ResetBlockPos(2);
  EXPECT_FLOAT_EQ(Track().Block(2).TransPos().x, 0.0f);
  EXPECT_FLOAT_EQ(Track().Block(3).TransPos().x, 1.0f);
  EXPECT_FLOAT_EQ(Track().Block(1).TransPos().x, 1.0f);
}

TEST_F(BlockTrackTest, CentredLandingsBuildTheStreakAndScore) {
  std::vector<float> times;
  for (int i = 0; i < 9; ++i) times.push_back(static_cast<float>(i));
  Track().LoadConfig(1, Entries(times));
  // A landing counts as centred up to 0.2 to either side, the bound included; 0.21 is just outside
  // and breaks the streak.
  const float offsets[] = {0.2f, 0.0f, 0.1f, -0.2f, 0.0f, 0.21f, 0.0f};
  for (int i = 0; i < 7; ++i) LandBeside(i, offsets[i]);
  // Score: +1 when the streak is 0, else +2.
  std::vector<std::pair<int, int>> expected = {{2, 1}, {4, 2}, {6, 3}, {8, 4}, {10, 5}, {11, 0}, {13, 1}};
  // Each pair is the running score and the streak. Five centred landings add 2 each and reach 10;
  // the sixth resets the streak and adds 1, giving 11; the seventh starts again at streak 1 and
  // gives 13.
  EXPECT_EQ(scores, expected);
  std::vector<EffectPoolType> bursts;
  for (EffectPoolType type : effects) {
    // Other effects are recorded in the same list, so only the two landing bursts are kept for
    // comparison.
    if (type == EffectPoolType::BlockEffect || type == EffectPoolType::BlockBigEffect) bursts.push_back(type);
  }
  using E = EffectPoolType;
  // The fifth landing, at streak 5, gets the big burst; after the break the small one returns.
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
  // Taken before the landing, which moves the star out from under its block. The node lives on, so
  // the pointer can still be read afterwards.
  engine::Node* mark = Track().StarMarks()[0].Get();
  // An offset of 0.5 is well outside the 0.2 that counts as centred, so the star cannot depend on
  // a centred landing.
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
  onEffect = [&](EffectPoolType type, const engine::Color* colour) {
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


// What a block is, seen from the scene, just before the ball lands on it:
// everything but its name and forward place, which follow its chart entry.
struct BlockLook {
  int type = 0, propState = 0, layer = 0;
  glm::vec3 place{0.0f};  // world position, z taken from the track's place
  glm::vec3 scale{0.0f};
  bool flash = false, spin = false, dimmed = false;
  glm::quat spinTurn{1.0f, 0.0f, 0.0f, 0.0f};  // the spinning plane's local rotation
  std::size_t children = 0;
  std::vector<glm::vec3> obstacles;  // world offsets from the block
  std::vector<int> obstacleLayers;
  // Places to a thousandth: a block far down the track is placed through
  // larger coordinates, with their rounding.
  bool operator==(const BlockLook& o) const {
    auto near = [](const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(1e-3f))); };
    if (obstacles.size() != o.obstacles.size()) return false;
    for (std::size_t k = 0; k < obstacles.size(); ++k) {
      if (!near(obstacles[k], o.obstacles[k])) return false;
    }
    return type == o.type && propState == o.propState && layer == o.layer && near(place, o.place) && scale == o.scale &&
           flash == o.flash && spin == o.spin && std::abs(glm::dot(spinTurn, o.spinTurn)) > 1.0f - 1e-6f &&
           dimmed == o.dimmed && children == o.children &&
           obstacleLayers == o.obstacleLayers;
  }
};

engine::Node* FindNamed(engine::Node* root, const std::string& name) {
  if (root == nullptr || root->Name() == name) return root;
  for (engine::Node* child : root->Children()) {
    if (engine::Node* found = FindNamed(child, name)) return found;
  }
  return nullptr;
}

std::ostream& operator<<(std::ostream& out, const BlockLook& look) {
  out << "type " << look.type << " prop " << look.propState << " at " << look.place.x << "," << look.place.y << ","
      << look.place.z << " children " << look.children << " obstacles";
  for (const glm::vec3& o : look.obstacles) out << " (" << o.x << "," << o.y << "," << o.z << ")";
  return out;
}

}  // namespace

namespace {

class BlockTrackReuseTest : public BlockTrackTest {
protected:
  BlockLook Look(int i) {
    const BlockBase& block = Track().Block(i);
    engine::Node* node = block.BlockTrans();
    BlockLook look;
    look.type = block.BlockType();
    look.propState = block.PropState();
    look.layer = node->Layer();
    look.place = block.TransPos() - glm::vec3(0.0f, 0.0f, block.ZValue());
    look.scale = block.LocalScale();
    look.flash = FindNamed(node, "D_BlockPlane_001")->ActiveSelf();
    look.spin = FindNamed(node, "D_BlockPlane_002")->ActiveSelf();
    look.spinTurn = FindNamed(node, "D_BlockPlane_002")->LocalRotation();
    look.dimmed = node->GetComponent<engine::MeshRenderer>()->HasPropertyBlock();
    look.children = node->ChildCount();
    for (engine::Node* hinder : {block.LeftHinder(), block.RightHinder()}) {
      if (hinder == nullptr) continue;
      look.obstacles.push_back(hinder->Position() - block.TransPos());
      look.obstacleLayers.push_back(hinder->Layer());
    }
    return look;
  }
};

// Blocks of a long track are built from the pools on the way and given back
// behind the ball: a block built late, on a node another block used, stands,
// looks and moves as the block of the same entry built at the start. The
// chart repeats a cycle of every kind (moving blocks included) every 0.5 s.
TEST_F(BlockTrackReuseTest, BlocksBuiltLateStandLookAndMoveAsThoseBuiltEarly) {
  struct Kind {
    int type;
    float x;
    int other;
  };
  const Kind cycle[] = {{11, 0.0f, 0}, {12, 1.0f, 0}, {22, -1.0f, 0}, {31, 0.5f, 2}, {41, -1.5f, 0},
                        {42, 1.5f, 0}, {43, 1.5f, 0}, {43, -1.5f, 0}, {43, 1.0f, 0}, {1, -0.5f, 0}};
  constexpr int kCycle = static_cast<int>(std::size(cycle));
  constexpr int kBlocks = 12 * kCycle;
  std::vector<SongConfig> entries;
  for (int i = 0; i < kBlocks; ++i) {
    const Kind& kind = cycle[i % kCycle];
    entries.push_back({i + 1, 0.5f * static_cast<float>(i), kind.type, kind.x, kind.other});
  }
  Track().LoadConfig(1, entries);
  std::vector<BlockLook> looks;
  std::vector<float> movingX;  // the moving blocks' x over the frames before their landing
  int mostBuilt = 0;
  for (int i = 0; i < kBlocks; ++i) {
    Track().PlayMoveBlock(i);
    for (int frame = 0; frame < 15; ++frame) {
      harness.Step();
      if (Track().Block(i).BlockType() == 31) movingX.push_back(Track().Block(i).TransPos().x);
    }
    looks.push_back(Look(i));
    LandBeside(i, 0.0f);
    mostBuilt = std::max(mostBuilt, Track().BuiltCount());
  }
  // Twelve cycles went through a window of a few: the nodes were lent again.
  EXPECT_LE(mostBuilt, 2 * kCycle);
  EXPECT_LT(GamePoolManager::Instance().PoolSize(PoolType::Block), static_cast<std::size_t>(kBlocks / 2));
  EXPECT_LT(GamePoolManager::Instance().PoolSize(PoolType::Hinder), static_cast<std::size_t>(kBlocks / 2));
  // Past the first cycle (blocks 0-5 are built in place, the rest fly in),
  // every block matches the one of its kind in the second cycle.
  // (Blocks carrying a mark or a star have one child more.)
  for (int i = 2 * kCycle; i < kBlocks; ++i) {
    if (Track().Record(i).PropState() == 0) {
      EXPECT_EQ(looks[i], looks[kCycle + i % kCycle]) << "block " << i;
    }
  }
  const std::size_t perCycle = movingX.size() / 12;
  ASSERT_GT(perCycle, 0u);
  for (std::size_t i = 2 * perCycle; i < movingX.size(); ++i) EXPECT_NEAR(movingX[i], movingX[perCycle + i % perCycle], 1e-4f) << i;
  // The first cycle's blocks stand where their entries say, obstacles facing the centre.
  BlockLook facing = looks[6];
  facing.obstacles = {{-1.5f, 0.0f, 0.0f}, {-3.0f, 0.0f, 0.0f}};
  EXPECT_EQ(looks[6], facing);
  EXPECT_EQ(looks[4].obstacleLayers, std::vector<int>{9});
}

// A revive deep into a long track re-centres the missed block and the next
// ones, which are built; a star left on a block the ball went past (stood on
// after a revive, never landed on) goes back with its block instead of riding
// on the next block lent that node; and the run's end gives every block,
// obstacle and mark back whatever was built when it came.
TEST_F(BlockTrackReuseTest, ReviveAndTheEndAfterManyBlocksWorkOnTheBuiltOnes) {
  std::vector<float> times;
  for (int i = 0; i < 400; ++i) times.push_back(0.5f * static_cast<float>(i));
  std::vector<SongConfig> entries = Entries(times, 41, 1.0f);
  Track().LoadConfig(1, entries);
  ASSERT_EQ(Track().Record(264).star, 1);
  for (int i = 0; i < 300; ++i) {
    Track().PlayMoveBlock(i);
    if (i % 20 == 0) harness.Step(30);
    if (i != 264) LandBeside(i, 0.0f);
  }
  engine::Node* star = Track().StarMarks()[1].Get();
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->Parent(), Common::BlockTrans());
  EXPECT_EQ(star->Position(), Common::HidePos);
  // The ball misses block 300: revive puts it and the next four on the centre line.
  Track().PlayMoveBlock(300);
  harness.Step(30);
  Track().ResetBlockPos(300);
  for (int i = 300; i < 305; ++i) {
    EXPECT_FLOAT_EQ(Track().Block(i).TransPos().x, 0.0f) << i;
    EXPECT_FLOAT_EQ(Track().Block(i).LeftHinder()->Position().x, -1.5f) << i;
  }
  EXPECT_FLOAT_EQ(Track().Block(305).TransPos().x, 1.0f);
  EXPECT_FLOAT_EQ(Track().GetBlockZValue(300), 8.0f * 150.0f);
  EXPECT_EQ(Track().BuiltBlock(100), nullptr);
  Track().GameEnd();
  harness.Step();
  EXPECT_EQ(Common::BlockTrans()->ChildCount(), 0u);
  EXPECT_EQ(GamePoolManager::Instance().PoolSize(PoolType::Hinder), 0u);
}

}  // namespace
