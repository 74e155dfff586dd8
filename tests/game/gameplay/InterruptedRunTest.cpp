// A run that is interrupted waits for the player, and taps never fall through
// to the screen under the one they opened or closed: focus loss and the back
// key freeze a run, the tap to continue resumes it after a 3-2-1 count with the
// next landing still on its beat, the ready screen leads to the song list, and
// a double tap on a closing screen never starts the run below it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "core/MessageManager.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Text.h"
#include "gameplay/GameCtrl.h"
#include "presentation/audio/AudioManager.h"
#include "support/RunFixture.h"
#include "ui/UIPanelManager.h"

namespace {

constexpr int kSong = 1009;
constexpr const char* kHud = "Game/UIRoot/FirstLayer/GamePanel/";
constexpr const char* kSettings = "Game/UIRoot/SecondLayer/GameSettingPanel/Card/";

class InterruptedRunTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::BootForRun(harness, root));
    MessageManager::AddListener<int, int>("OnHandleScore", [](int, int) {});
    GameCtrl::Hooks().onLanding = [this](const LandingReport& landing) { landings.push_back(landing); };
  }
  void TearDown() override { GameCtrl::Hooks().onLanding = nullptr; }

  /// Straight ahead, so the ball needs no steering: blocks 0.5 s apart from 1.5 s.
  bool Ready() {
    return testing_support::ReadyRun(harness, kSong,
                                     testing_support::Entries({1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 4.5f, 5.0f}));
  }
  void Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    engine::Input::Get().HandleSdlEvent(e, 720, 1560);
    harness.Step();
  }
  void Key(engine::KeyCode key) {
    engine::ScriptedInput::KeyDown(key);
    harness.Step();
    engine::ScriptedInput::KeyUp(key);
    harness.Step();
  }
  bool Shown(const std::string& path) {
    engine::Node* node = harness.Find(path);
    return node != nullptr && node->ActiveInHierarchy();
  }
  std::string Text(const std::string& path) {
    engine::Node* node = harness.Find(path);
    const engine::Text* text = node != nullptr ? node->GetComponent<engine::Text>() : nullptr;
    return text != nullptr ? text->text : "";
  }
  ::GameState State() const { return GameCtrl::Instance().GameState; }
  static bool OnBeat(const LandingReport& landing) {
    return std::abs(landing.heardTime - static_cast<double>(landing.chartTime)) <= 0.5 / 60.0 + 0.003;
  }

  testing_support::GameHarness harness;
  testing_support::RunFixtureRoot root;
  std::vector<LandingReport> landings;
};

TEST_F(InterruptedRunTest, FocusLossFreezesTheRunUntilATapAndACountAndTheNextLandingIsOnItsBeat) {
  ASSERT_TRUE(Ready());
  EXPECT_EQ(Text(std::string(kHud) + "Anchor/Hint"), "TAP TO START");
  ASSERT_TRUE(harness.TapNode(std::string(kHud) + "Mask"));
  ASSERT_TRUE(harness.RunUntil([this] { return landings.size() >= 3; }, 5.0));
  harness.RunFor(0.2);  // into the hop to block 3
  const std::size_t before = landings.size();

  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(State(), GameState::GamePause);
  EXPECT_FALSE(AudioManager::Instance().IsAudioPlaying());
  EXPECT_TRUE(Shown(std::string(kHud) + "Anchor"));
  EXPECT_EQ(Text(std::string(kHud) + "Anchor/Hint"), "TAP TO CONTINUE");
  EXPECT_FALSE(Shown(std::string(kHud) + "Anchor/BallBtn")) << "no skin change in the middle of a run";

  // Coming back does not continue the run by itself.
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  harness.RunFor(2.0);
  EXPECT_EQ(State(), GameState::GamePause);
  EXPECT_EQ(landings.size(), before);

  ASSERT_TRUE(harness.TapNode(std::string(kHud) + "Mask"));
  harness.Step(2);
  EXPECT_TRUE(Shown(std::string(kHud) + "Count"));
  EXPECT_EQ(Text(std::string(kHud) + "Count"), "3");
  harness.RunFor(1.0);
  EXPECT_EQ(Text(std::string(kHud) + "Count"), "2");
  // Leaving again during the count: it starts over on the next tap.
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  harness.RunFor(3.0);
  EXPECT_EQ(State(), GameState::GamePause);
  EXPECT_FALSE(Shown(std::string(kHud) + "Count"));

  ASSERT_TRUE(harness.TapNode(std::string(kHud) + "Mask"));
  harness.RunFor(2.9);
  EXPECT_EQ(State(), GameState::GamePause) << "still counting";
  EXPECT_EQ(landings.size(), before);
  ASSERT_TRUE(harness.RunUntil([this] { return State() == GameState::GameRunning; }, 0.5));
  ASSERT_TRUE(testing_support::RunToEnd(harness));
  ASSERT_EQ(landings.size(), 8u);
  for (std::size_t i = 1; i < landings.size(); ++i) {
    EXPECT_TRUE(landings[i].grounded) << i;
    EXPECT_TRUE(OnBeat(landings[i])) << "block " << i << " heard " << landings[i].heardTime << " chart "
                                     << landings[i].chartTime;
  }
}

TEST_F(InterruptedRunTest, TheBackKeyPausesARunAndLeadsFromTheReadyScreenToTheSongList) {
  ASSERT_TRUE(Ready());
  ASSERT_TRUE(harness.TapNode(std::string(kHud) + "Mask"));
  ASSERT_TRUE(harness.RunUntil([this] { return landings.size() >= 2; }, 5.0));
  Key(engine::kKeyEscape);
  EXPECT_EQ(State(), GameState::GamePause);
  EXPECT_EQ(Text(std::string(kHud) + "Anchor/Hint"), "TAP TO CONTINUE");
  // Paused, the back key (a phone's this time) leaves the run for the song list.
  Key(engine::kKeyBack);
  EXPECT_EQ(State(), GameState::None);
  EXPECT_FALSE(Shown("Game/UIRoot/FirstLayer/GamePanel"));
  EXPECT_TRUE(Shown("Game/UIRoot/FirstLayer/SongPanel"));
  // On the song list the back key changes nothing.
  Key(engine::kKeyEscape);
  EXPECT_TRUE(Shown("Game/UIRoot/FirstLayer/SongPanel"));
}

TEST_F(InterruptedRunTest, TheReadyScreenHasAWayToTheSongListAndTheBackKeyClosesTheTopScreenFirst) {
  ASSERT_TRUE(Ready());
  ASSERT_TRUE(harness.TapNode(std::string(kHud) + "Top/SettingBtn"));
  harness.Step(2);
  ASSERT_TRUE(Shown("Game/UIRoot/SecondLayer/GameSettingPanel"));
  Key(engine::kKeyEscape);
  EXPECT_FALSE(Shown("Game/UIRoot/SecondLayer/GameSettingPanel"));
  EXPECT_EQ(State(), GameState::GameReady) << "only the top screen closed";
  ASSERT_TRUE(harness.TapNode(std::string(kHud) + "Anchor/HomeBtn"));
  harness.Step(2);
  EXPECT_EQ(State(), GameState::None);
  EXPECT_TRUE(Shown("Game/UIRoot/FirstLayer/SongPanel"));
}

TEST_F(InterruptedRunTest, ADoubleTapOnDoneClosesTheSettingsAndNeverStartsTheRunBelow) {
  ASSERT_TRUE(Ready());
  ASSERT_TRUE(harness.TapNode(std::string(kHud) + "Top/SettingBtn"));
  harness.Step(2);
  harness.WaitForTaps();
  glm::vec2 done;
  ASSERT_TRUE(engine::ScriptedInput::NodeCentre(std::string(kSettings) + "DoneBtn", done));
  engine::ScriptedInput::Tap(done);
  harness.RunFor(0.08);
  EXPECT_FALSE(Shown("Game/UIRoot/SecondLayer/GameSettingPanel"));
  engine::ScriptedInput::Tap(done);  // lands on the tap area that starts the run
  harness.RunFor(0.5);
  EXPECT_EQ(State(), GameState::GameReady);
  EXPECT_TRUE(landings.empty());
  // A tap of its own, later, starts it.
  engine::ScriptedInput::Tap(done);
  harness.Step(2);
  EXPECT_EQ(State(), GameState::GameRunning);
}

TEST_F(InterruptedRunTest, TheSettingsOpenedDuringARunFreezeItUntilTheTapToContinue) {
  ASSERT_TRUE(Ready());
  ASSERT_TRUE(harness.TapNode(std::string(kHud) + "Mask"));
  ASSERT_TRUE(harness.RunUntil([this] { return landings.size() >= 2; }, 5.0));
  ASSERT_TRUE(harness.TapNode(std::string(kHud) + "Top/SettingBtn"));
  harness.Step(2);
  EXPECT_EQ(State(), GameState::GamePause);
  EXPECT_TRUE(Shown("Game/UIRoot/SecondLayer/GameSettingPanel"));
  ASSERT_TRUE(harness.TapNode(std::string(kSettings) + "DoneBtn"));
  harness.RunFor(1.0);
  EXPECT_EQ(State(), GameState::GamePause);
  ASSERT_TRUE(harness.TapNode(std::string(kHud) + "Mask"));
  ASSERT_TRUE(testing_support::RunToEnd(harness));
  ASSERT_EQ(landings.size(), 8u);
  for (std::size_t i = 1; i < landings.size(); ++i) EXPECT_TRUE(landings[i].grounded && OnBeat(landings[i])) << i;
}

}  // namespace
