// Whole runs of song 1009 on a short chart, played by the autoplay driver on
// a stand-in phone, with the game settings changed first through the settings
// screen: the music switch mutes the song without moving a single landing,
// the vibration switch decides whether landings buzz, the sound switch keeps
// the results screen silent.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "core/Common.h"
#include "core/MessageManager.h"
#include "data/profile/UserDataManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Vibrator.h"
#include "gameplay/BlockManager.h"
#include "gameplay/GameCtrl.h"
#include "gameplay/RunAutoplay.h"
#include "screens/result/CelebratePanel.h"
#include "support/RunFixture.h"
#include "ui/UIPanelManager.h"

namespace {

constexpr int kSong = 1009;
constexpr const char* kSettings = "Game/UIRoot/SecondLayer/GameSettingPanel/Card/";

engine::ServiceSeams PhoneSeams(std::shared_ptr<engine::VibratorService> vibrator) {
  engine::ServiceSeams seams;
  seams.android = true;
  seams.vibrator = std::move(vibrator);
  return seams;
}

class SettingsInARunTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::BootForRun(harness, root));
    UIPanelManager::Instance().DestroyPanel(PanelType::LoadingPanel);
    harness.RunFor(0.3);
    MessageManager::AddListener<int, int>("OnHandleScore", [](int, int) {});
    GameCtrl::Hooks().onLanding = [this](const LandingReport& landing) { landings.push_back(landing); };
  }
  void TearDown() override { GameCtrl::Hooks().onLanding = nullptr; }

  /// Presses the switches named (row paths under the screen's card) on the settings screen, then Done.
  void Switch(const std::vector<const char*>& rows) {
    UIPanelManager::Instance().OpenPanel(PanelType::GameSettingPanel);
    harness.Step();
    for (const char* row : rows) {
      ASSERT_TRUE(harness.TapNode(std::string(kSettings) + row)) << row;
      harness.Step(2);
    }
    ASSERT_TRUE(harness.TapNode(std::string(kSettings) + "DoneBtn"));
    harness.Step(2);
  }

  /// Kinds of block with a buzz (11, 12, 22, 31, 41–43) among plain ones, 0.3 to 0.7 s apart.
  static std::vector<SongConfig> Chart() {
    const int types[] = {1, 11, 1, 12, 31, 41, 1, 42, 43, 22, 1, 1};
    const float xs[] = {0.0f, 1.0f, -1.0f, 0.5f, 0.0f, -1.5f, 1.5f, 2.0f, 1.5f, 0.0f, -2.0f, 0.0f};
    const float gaps[] = {0.0f, 0.5f, 0.3f, 0.7f, 0.4f, 0.5f, 0.6f, 0.3f, 0.5f, 0.45f, 0.55f, 0.35f};
    std::vector<SongConfig> entries;
    float t = 1.0f;
    for (int i = 0; i < 12; ++i) {
      t += gaps[i];
      entries.push_back({i + 1, t, types[i], xs[i], types[i] == 31 ? 2 : 0});
    }
    return entries;
  }

  bool Ready() {
    landings.clear();
    return testing_support::ReadyRun(harness, kSong, Chart());
  }
  bool RunToEnd() { return testing_support::RunToEnd(harness); }

  std::shared_ptr<engine::RecordingVibrator> recording = std::make_shared<engine::RecordingVibrator>();
  engine::RecordingVibrator* vibrator = recording.get();
  // A phone's run: the landings ask for buzzes, which the recording vibrator keeps.
  testing_support::GameHarness harness{{}, "Scenes/Main", nullptr, PhoneSeams(recording)};
  testing_support::RunFixtureRoot root;
  std::vector<LandingReport> landings;
};

TEST_F(SettingsInARunTest, MusicOffMutesTheSongButEveryLandingKeepsTheBeat) {
  Switch({"Row1/MusicBtn"});
  ASSERT_EQ(UserDataManager::Instance().Music(), 0);
  ASSERT_TRUE(Ready());
  RunAutoplay::Instance().Enable();
  ASSERT_TRUE(harness.RunUntil([this] { return landings.size() >= 4; }, 10.0));
  engine::AudioSource* music = Common::BGAudioSource();
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_FLOAT_EQ(music->Volume(), 0.0f);
  ASSERT_TRUE(RunToEnd());

  const std::vector<SongConfig> chart = Chart();
  ASSERT_EQ(landings.size(), chart.size());
  for (std::size_t i = 1; i < landings.size(); ++i) {
    EXPECT_TRUE(landings[i].grounded) << i;
    const float tolerance = (i == 1 ? 3.0f : 1.0f) / 60.0f + 0.005f;
    EXPECT_NEAR(landings[i].playingTime, chart[i].time, tolerance) << "block " << i;
  }
}

TEST_F(SettingsInARunTest, LandingsBuzzOnlyWhileVibrationIsOn) {
  ASSERT_TRUE(Ready());
  RunAutoplay::Instance().Enable();
  ASSERT_TRUE(RunToEnd());
  // 11, 12, 31, 41, 42, 43, 22 in chart order.
  EXPECT_EQ(vibrator->vibrations, (std::vector<std::int64_t>{20, 30, 20, 20, 20, 20, 30}));

  harness.RunFor(0.5);
  Switch({"Row3/VibrateBtn"});
  ASSERT_EQ(UserDataManager::Instance().Vibrate(), 0);
  vibrator->vibrations.clear();
  ASSERT_TRUE(Ready());
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(landings.size(), Chart().size());
  EXPECT_TRUE(vibrator->vibrations.empty());
}

TEST_F(SettingsInARunTest, SoundOffKeepsTheResultsScreenSilent) {
  Switch({"Row2/SoundBtn"});
  ASSERT_EQ(UserDataManager::Instance().Sound(), 0);
  ASSERT_TRUE(Ready());
  RunAutoplay::Instance().Enable();
  ASSERT_TRUE(RunToEnd());
  // The results screen's three stars and "success" come over the next seconds.
  bool sounded = false;
  for (int frame = 0; frame < 5 * 60; ++frame) {
    harness.Step();
    sounded = sounded || Common::SoundEffectSource()->IsPlaying() || Common::SpareSoundEffectSource()->IsPlaying();
  }
  EXPECT_FALSE(sounded);
  // The stars were there to be heard: the screen is up and its third star has landed.
  BaseLogic* results = UIPanelManager::Instance().GetLogic(PanelType::CelebratePanel);
  ASSERT_NE(results, nullptr);
  auto* panel = dynamic_cast<CelebratePanel*>(results->uiPanel());
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->panelObj->ActiveInHierarchy());
  ASSERT_EQ(panel->starArr.size(), 3u);
  EXPECT_FLOAT_EQ(panel->starArr[2]->GetNode()->LocalScale().x, 1.0f);
}

}  // namespace
