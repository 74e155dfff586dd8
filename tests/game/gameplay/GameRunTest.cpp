// Runs of song 1009 on a short chart, played headless through the input path
// by the autoplay driver: the hop timeline, landing judgement, death, revive,
// pause and the end of the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include <glm/geometric.hpp>

#include "core/Common.h"
#include "core/MessageManager.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "data/profile/UserDataManager.h"
#include "gameplay/BlockManager.h"
#include "gameplay/GameCtrl.h"
#include "gameplay/PlayerManager.h"
#include "gameplay/RunAutoplay.h"
#include "presentation/audio/AudioManager.h"
#include "support/RunFixture.h"

namespace {

constexpr int kSong = 1009;

TEST(GameRunHop, HeightIsClampedAndLengthFollowsTheCorrection) {
  struct Case {
    float t, dis;
    float height, duration;
  };
  const Case cases[] = {
      {0.3f, 0.0f, 1.0f, 0.3f},     // 5·0.09 = 0.45, raised to 1
      {0.7f, 0.0f, 2.0f, 0.7f},     // 2.45, cut to 2
      {0.5f, 0.0f, 1.25f, 0.5f},    // within the bounds
      {0.3f, -0.05f, 1.0f, 0.25f},  // the song runs 0.05 s ahead: a shorter hop
      {0.3f, -0.5f, 1.0f, -0.2f},   // a correction larger than the gap: completes at once
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(GameCtrl::HopHeight(c.t), c.height) << c.t;
    EXPECT_FLOAT_EQ(GameCtrl::HopDuration(c.t, c.dis), c.duration) << c.t << " " << c.dis;
  }
}

class GameRunTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::BootForRun(harness, root));
    MessageManager::AddListener<int, int>("OnHandleScore", [](int, int) {});
    GameCtrl::Hooks().onLanding = [this](const LandingReport& landing) { landings.push_back(landing); };
    GameCtrl::Hooks().onStateChanged = [this](GameState state) {
      states.push_back(state);
      if (state == GameState::GameDiamond) dashes += 1;
    };
  }
  void TearDown() override {
    GameCtrl::Hooks().onLanding = nullptr;
    GameCtrl::Hooks().onStateChanged = nullptr;
  }

  /// A chart of every block kind, 0.3 to 0.7 s apart, starting 1 s in.
  static std::vector<SongConfig> Chart() {
    std::vector<SongConfig> entries;
    const int types[] = {1, 11, 1, 12, 31, 41, 42, 1, 43, 22, 1, 11, 1, 1};
    const float xs[] = {0.0f, 1.0f, -1.0f, 0.5f, 0.0f, -1.5f, 1.5f, 2.0f, 1.5f, 0.0f, -2.0f, 0.0f, 1.0f, 0.0f};
    const float gaps[] = {0.0f, 0.5f, 0.3f, 0.7f, 0.4f, 0.5f, 0.6f, 0.3f, 0.5f, 0.45f, 0.55f, 0.35f, 0.5f, 0.65f};
    float t = 1.0f;
    for (int i = 0; i < 14; ++i) {
      t += gaps[i];
      entries.push_back({i + 1, t, types[i], xs[i], types[i] == 31 ? 2 : 0});
    }
    return entries;
  }

  bool Ready() {
    return testing_support::ReadyRun(harness, kSong, Chart());
  }
  bool RunToEnd() { return testing_support::RunToEnd(harness); }
  static void ExpectOnTime(const LandingReport& landing, const std::vector<SongConfig>& chart) {
    const double expected = chart[static_cast<std::size_t>(landing.blockIndex)].time;
    // On the frame nearest the beat; the song clock is within 3 ms of what is heard.
    EXPECT_NEAR(landing.heardTime, expected, 0.5 / 60.0 + 0.003) << "block " << landing.blockIndex;
  }
  int Misses() const {
    int misses = 0;
    for (const LandingReport& l : landings) misses += l.grounded ? 0 : 1;
    return misses;
  }

  testing_support::GameHarness harness;
  testing_support::RunFixtureRoot root;
  std::vector<LandingReport> landings;
  std::vector<GameState> states;
  int dashes = 0;
};

TEST_F(GameRunTest, AutoplayLandsEveryBlockOnTheBeatAndTheRunEnds) {
  ASSERT_TRUE(Ready());
  EXPECT_EQ(GameCtrl::Instance().GameState, GameState::GameReady);
  RunAutoplay::Instance().Enable();
  ASSERT_TRUE(RunToEnd());
  std::vector<SongConfig> chart = Chart();
  // Block 0 is judged at the tap, then every hop lands on the next block.
  ASSERT_EQ(landings.size(), chart.size());
  EXPECT_EQ(Misses(), 0);
  for (std::size_t i = 0; i < landings.size(); ++i) EXPECT_EQ(landings[i].blockIndex, static_cast<int>(i));
  // Every hop lands on the frame nearest to when the player hears the block's
  // chart time, the first one too, though it takes off before the song is heard.
  for (std::size_t i = 1; i < landings.size(); ++i) {
    ExpectOnTime(landings[i], chart);
    EXPECT_NEAR(landings[i].playingTime, landings[i].heardTime, 0.003) << "the song clock follows what is heard";
  }
  EXPECT_EQ(dashes, 1);
  // 14 centred landings: +2 each, the streak never breaks.
  EXPECT_EQ(GameCtrl::Instance().Score(), 2 * 14);
  EXPECT_EQ(GameCtrl::Instance().StarCount(), 3);
  EXPECT_EQ(UserDataManager::Instance().PlayGameCount(), 1);
  EXPECT_EQ(BlockManager::Instance().BlockCount(), 0);  // the track was cleared
  EXPECT_EQ(PlayerManager::Instance().CurPlayer(), nullptr);
}

// A page or a busy phone now and then gets a frame late. A hop that takes
// off on such a frame is still timed for the frames to come: no landing is
// heard more than half a usual frame before its beat.
TEST_F(GameRunTest, AHopTakingOffOnALateFrameStillLandsOnTheBeat) {
  ASSERT_TRUE(Ready());
  RunAutoplay::Instance().Enable();
  std::vector<double> frameOfLanding;
  for (int frame = 0; frame < 6000 && GameCtrl::Instance().GameState != GameState::GameEnd; ++frame) {
    // Every seventh frame comes 80 ms after the one before.
    const double seconds = frame % 7 == 6 ? 0.08 : harness.App().FrameSeconds();
    const std::size_t before = landings.size();
    harness.App().RunFrame(seconds);
    if (landings.size() > before) frameOfLanding.push_back(seconds);
  }
  ASSERT_EQ(GameCtrl::Instance().GameState, GameState::GameEnd);
  const std::vector<SongConfig> chart = Chart();
  ASSERT_EQ(landings.size(), chart.size());
  int tookOffLate = 0;
  for (std::size_t i = 1; i < landings.size(); ++i) {
    const double error = landings[i].heardTime - chart[static_cast<std::size_t>(landings[i].blockIndex)].time;
    EXPECT_GE(error, -(0.5 / 60.0 + 0.003)) << "block " << landings[i].blockIndex << " landed early";
    // Late by no more than the frame that judged it.
    EXPECT_LE(error, frameOfLanding[i] + 0.003) << "block " << landings[i].blockIndex;
    tookOffLate += frameOfLanding[i - 1] > 0.07 ? 1 : 0;
  }
  EXPECT_GE(tookOffLate, 2) << "some hops took off on a late frame";
}

TEST_F(GameRunTest, AMissFreezesTheRunAndARevivePicksUpFromTheMissedBlock) {
  ASSERT_TRUE(Ready());
  RunAutoplay::Instance().MissOnce(6);
  RunAutoplay::Instance().Enable();
  ASSERT_TRUE(harness.RunUntil([] { return GameCtrl::Instance().GameState == GameState::GameDie; }, 20.0));
  ASSERT_FALSE(landings.empty());
  EXPECT_EQ(landings.back().blockIndex, 6);
  EXPECT_FALSE(landings.back().grounded);
  EXPECT_TRUE(GameCtrl::Instance().IsDied());
  EXPECT_FALSE(AudioManager::Instance().IsAudioPlaying());
  int scoreAtMiss = GameCtrl::Instance().Score();
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(Misses(), 1);
  // The missed block is stood on again but never landed on: it scores nothing.
  int landedOn6 = 0;
  for (const LandingReport& l : landings) landedOn6 += l.grounded && l.blockIndex == 6 ? 1 : 0;
  EXPECT_EQ(landedOn6, 0);
  EXPECT_EQ(scoreAtMiss, 2 * 6);
  // The hop from the missed block takes off as the song resumes and lands on time.
  const std::vector<SongConfig> chart = Chart();
  for (const LandingReport& l : landings)
    if (l.grounded && l.blockIndex == 7) ExpectOnTime(l, chart);
  EXPECT_EQ(GameCtrl::Instance().Score(), scoreAtMiss + 2 * 7);  // blocks 7 to 13
}

// A long chart, played with a miss deep into it: at every landing only the
// blocks near the ball stand on the track (counted in the scene), their
// number does not grow with the blocks landed, the revive picks up from the
// missed block and the run ends with the track given back.
TEST_F(GameRunTest, ALongRunKeepsOnlyTheBlocksNearTheBallOnTheTrackAndRevivesAndEndsDeepIntoIt) {
  constexpr int kBlocks = 240;
  constexpr int kMiss = 180;
  std::vector<SongConfig> chart;
  const int types[] = {11, 1, 41, 11, 42, 1, 43, 12, 1, 31};
  const float xs[] = {0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.5f, 1.0f, 0.0f, -0.5f, 0.0f};
  for (int i = 0; i < kBlocks; ++i) {
    const int type = i == 0 ? 1 : types[i % 10];
    chart.push_back({i + 1, 1.0f + 0.15f * static_cast<float>(i), type, xs[i % 10], type == 31 ? 1 : 0});
  }
  std::vector<int> standing;  // block nodes on the track (not parked) at each landing
  GameCtrl::Hooks().onLanding = [&](const LandingReport& landing) {
    landings.push_back(landing);
    int count = 0;
    for (engine::Node* node : Common::BlockTrans()->Children()) {
      const glm::vec3 offset = node->Position() - Common::HidePos;
      if (node->Layer() == 7 && glm::dot(offset, offset) > 4.0f) count += 1;
    }
    standing.push_back(count);
  };
  ASSERT_TRUE(testing_support::ReadyRun(harness, kSong, chart));
  RunAutoplay::Instance().MissOnce(kMiss);
  RunAutoplay::Instance().Enable();
  ASSERT_TRUE(harness.RunUntil([] { return GameCtrl::Instance().GameState == GameState::GameEnd; }, 60.0));
  EXPECT_EQ(Misses(), 1);
  ASSERT_EQ(landings.size(), static_cast<std::size_t>(kBlocks));  // the missed block is stood on, never landed
  for (std::size_t i = 0; i < landings.size(); ++i) {
    EXPECT_EQ(landings[i].grounded, landings[i].blockIndex != kMiss) << i;
  }
  for (const LandingReport& l : landings)
    if (l.grounded && l.blockIndex == kMiss + 1) ExpectOnTime(l, chart);
  // 1.2 units between blocks: the 16 units behind the ball and the six ahead
  // hold about 20; the first landings see the blocks built at the start.
  ASSERT_EQ(standing.size(), landings.size());
  const int most = *std::max_element(standing.begin(), standing.end());
  EXPECT_LE(most, 24);
  for (std::size_t i = 0; i + 6 < standing.size(); ++i) EXPECT_GE(standing[i], 6) << "landing " << i;
  EXPECT_EQ(standing[200], standing[100]) << "the same stretch of track later in the run";
  EXPECT_EQ(BlockManager::Instance().BlockCount(), 0);
  EXPECT_EQ(Common::BlockTrans()->ChildCount(), 0u);
}

}  // namespace

namespace {

/// The ball's place on the screen as the drawing camera sees it, as fractions
/// of the screen's width and height from the bottom-left.
glm::vec2 BallOnScreen() {
  const engine::Camera* camera = engine::Camera::Main();
  if (camera == nullptr) return {-1.0f, -1.0f};
  const glm::vec3 p = camera->WorldToScreenPoint(PlayerManager::Instance().PlayerPos());
  if (p.z <= 0.0f) return {-1.0f, -1.0f};  // behind the camera
  return {p.x / static_cast<float>(engine::Screen::Width()), p.y / static_cast<float>(engine::Screen::Height())};
}

// The ready screen shows the ball on the first block in the lower half, above
// the start hint, and the camera keeps it in view through the run, steered
// to either side of the track.
TEST_F(GameRunTest, TheCameraFramesTheBallOnTheReadyScreenAndThroughTheRun) {
  ASSERT_TRUE(Ready());
  glm::vec2 ready = BallOnScreen();
  EXPECT_NEAR(ready.x, 0.5f, 0.01f);
  EXPECT_GT(ready.y, 0.25f) << "above the start hint";
  EXPECT_LT(ready.y, 0.5f) << "in the lower half, the track ahead above it";
  RunAutoplay::Instance().Enable();
  glm::vec2 lowest{1.0f, 1.0f}, highest{0.0f, 0.0f};
  ASSERT_TRUE(harness.RunUntil(
      [&] {
        if (GameCtrl::Instance().GameState == GameState::GameRunning) {
          glm::vec2 at = BallOnScreen();
          lowest = glm::min(lowest, at);
          highest = glm::max(highest, at);
        }
        return GameCtrl::Instance().GameState == GameState::GameEnd;
      },
      30.0));
  EXPECT_GT(lowest.x, 0.05f);
  EXPECT_LT(highest.x, 0.95f);
  EXPECT_GT(lowest.y, 0.2f);
  EXPECT_LT(highest.y, 0.75f);
}

}  // namespace
