// The timing calibration on the booted game, tapped through scripted taps
// against the click track's song clock: opened from the game settings, taps
// 40 ms late propose the offset in use plus 40, the fine check, Apply storing
// it in a hand-written settings file and using it at once, Again, and a file
// that cannot be written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Settings.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Text.h"
#include "screens/calibration/CalibrationPanel.h"
#include "screens/calibration/TapCalibration.h"
#include "screens/calibration/UserSettingsFile.h"
#include "support/GameHarness.h"
#include "support/ScreenTests.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameHarness;
using testing_support::Tap;

constexpr const char* kSettings = "Game/UIRoot/SecondLayer/GameSettingPanel";
constexpr const char* kScreen = "Game/UIRoot/SecondLayer/CalibrationPanel";
// The player's own file: an offset, a known key and one the game does not know.
constexpr const char* kHandWritten = R"({
  "requestTimeoutSeconds": 30,
  "audioOffsetMs": 10,
  "myNote": "tapped on my old phone"
})";

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

double Phase(double clock) {
  double phase = std::fmod(clock, TapCalibration::kBeatSeconds);
  return phase < 0.0 ? phase + TapCalibration::kBeatSeconds : phase;
}

class CalibrationScreenTest : public ::testing::Test {
protected:
  // Frames of 2 ms, so that a scripted tap can be placed within a millisecond or two.
  CalibrationScreenTest() : game_({}, "Scenes/Main", [](engine::AppOptions& options) { options.fps = 500; }) {}

  void SetUp() override {
    std::ofstream(game_.DataDir() / "settings.json") << kHandWritten;
    ASSERT_TRUE(testing_support::BootToScreens(game_));
    game_.RunFor(0.3);
    UIPanelManager::Instance().OpenPanel(PanelType::GameSettingPanel);
    game_.RunFor(0.5);
    Tap(game_, std::string(kSettings) + "/Card/CalibrateBtn");
    screen_ = testing_support::PanelView<CalibrationPanel>(PanelType::CalibrationPanel);
    ASSERT_NE(screen_, nullptr);
    game_.RunFor(0.5);
  }

  /// Runs until `clock` (s) reaches `phase` (s) of a beat: first away from
  /// it, then to the first frame at or past it.
  bool RunToPhase(const std::function<double()>& clock, double phase) {
    const double frame = game_.App().FrameSeconds();
    const double target = Phase(phase);
    auto past = [&] { return Phase(clock() - target + 0.25) - 0.25; };
    return game_.RunUntil([&] { return std::abs(past()) > 0.15; }, 1.0) &&
           game_.RunUntil([&] { return past() >= 0.0 && past() < frame; }, 1.0);
  }
  /// Taps the stage `late` seconds after each of the next `count` clicks
  /// (before them when negative), as the click track's clock reads them: the
  /// tap is seen on the frame after it is placed.
  void TapLate(double late, int count) {
    for (int k = 0; k < count; ++k) {
      ASSERT_TRUE(RunToPhase([this] { return screen_->ClickClock(); }, late - game_.App().FrameSeconds()));
      ASSERT_TRUE(engine::ScriptedInput::TapNode(std::string(kScreen) + "/Card/TapArea"));
      game_.Step(1);
    }
  }
  std::string Text(const std::string& path) {
    engine::Node* node = game_.Find(std::string(kScreen) + path);
    return node != nullptr ? node->GetComponent<engine::Text>()->text : "(missing " + path + ")";
  }
  bool Shown(const std::string& path) {
    engine::Node* node = game_.Find(std::string(kScreen) + path);
    return node != nullptr && node->ActiveInHierarchy();
  }
  fs::path SettingsFile() const { return game_.DataDir() / "settings.json"; }

  GameHarness game_;
  CalibrationPanel* screen_ = nullptr;
};

TEST_F(CalibrationScreenTest, TapsFortyMillisecondsLateProposeTheOffsetInUsePlusFortyAndApplyStoresIt) {
  EXPECT_TRUE(Shown("/Card/TapArea"));
  EXPECT_FALSE(Shown("/Card/Result"));
  EXPECT_EQ(Text("/Card/Count"), "Practice 0 / 4");
  EXPECT_TRUE(screen_->clickSource.Get()->IsPlaying()) << "the click track plays from the engine's audio";
  EXPECT_EQ(screen_->StoredOffsetMs(), 10);

  TapLate(0.040, 5);
  EXPECT_EQ(Text("/Card/Count"), "Tap 1 / 12");
  TapLate(0.040, 11);
  ASSERT_TRUE(screen_->ShowingResult());
  EXPECT_TRUE(Shown("/Card/Result"));
  EXPECT_FALSE(Shown("/Card/Count"));
  EXPECT_NEAR(screen_->ProposedOffsetMs(), 50, 2);
  EXPECT_EQ(Text("/Card/Result/OffsetText"), "+" + std::to_string(screen_->ProposedOffsetMs()) + " ms");

  Tap(game_, std::string(kScreen) + "/Card/Result/ApplyBtn");
  const int applied = screen_->ProposedOffsetMs();
  EXPECT_EQ(Text("/Card/Result/Status"), CalibrationPanel::kSaved);
  // Stored with the player's other keys, known or not, in their order.
  const nlohmann::ordered_json stored = nlohmann::ordered_json::parse(Read(SettingsFile()));
  nlohmann::ordered_json expected = nlohmann::ordered_json::parse(kHandWritten);
  expected["audioOffsetMs"] = applied;
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(stored.begin().key(), "requestTimeoutSeconds");
  // In use at once: the setting and the song clock's offset.
  EXPECT_EQ(engine::Settings::Get().Int("audioOffsetMs", 0), applied);
  EXPECT_NEAR(engine::AudioSystem::Get().GetMixer().UserOffset(), applied / 1000.0, 1e-9);
  EXPECT_EQ(game_.Find(std::string(kSettings) + "/Card/CalibrateBtn/TimingValue")->GetComponent<engine::Text>()->text,
            "+" + std::to_string(applied) + " ms");
}

TEST_F(CalibrationScreenTest, TheFineCheckHopsTheBallOnTheProposedOffsetInFiveMillisecondSteps) {
  TapLate(0.040, TapCalibration::kTapCount);
  ASSERT_TRUE(screen_->ShowingResult());
  const int proposed = screen_->ProposedOffsetMs();
  Tap(game_, std::string(kScreen) + "/Card/Result/PlusBtn");
  Tap(game_, std::string(kScreen) + "/Card/Result/PlusBtn");
  Tap(game_, std::string(kScreen) + "/Card/Result/MinusBtn");
  EXPECT_EQ(screen_->ProposedOffsetMs(), proposed + 5);
  EXPECT_EQ(Text("/Card/Result/OffsetText"), "+" + std::to_string(proposed + 5) + " ms");

  // The ball lands when the clicks reach the player under the proposed
  // offset: that much after the clock in use says the click is heard.
  engine::RectTransform* ball = screen_->ballTrans.Get();
  const double shift = (screen_->ProposedOffsetMs() - screen_->StoredOffsetMs()) / 1000.0;
  auto heightAt = [&](double phase) {
    // The ball moved in the update of the frame that reached it.
    EXPECT_TRUE(RunToPhase([&] { return screen_->ClickClock() - shift; }, phase));
    return ball->anchoredPosition.y;
  };
  const float landed = heightAt(0.0);
  const float risen = heightAt(0.25);
  // Within the 4 px the ball rises in the one 2 ms frame it may be read late.
  EXPECT_NEAR(risen - landed, CalibrationPanel::kHopHeight, 5.0f);
  // When the clock in use says the click is heard, the ball is still coming down.
  EXPECT_TRUE(RunToPhase([&] { return screen_->ClickClock(); }, 0.0));
  EXPECT_GT(ball->anchoredPosition.y, landed + 50.0f);
  // Nothing is stored before Apply.
  EXPECT_EQ(Read(SettingsFile()), kHandWritten);
  EXPECT_EQ(engine::Settings::Get().Int("audioOffsetMs", 0), 10);
}

TEST_F(CalibrationScreenTest, AgainStartsTheTapsOverAndUnevenTapsProposeNothing) {
  // Taps alternately far early and far late tell nothing.
  for (int k = 0; k < TapCalibration::kTapCount; ++k) TapLate(k % 2 == 0 ? -0.200 : 0.200, 1);
  ASSERT_TRUE(screen_->ShowingResult());
  EXPECT_EQ(Text("/Card/Hint"), CalibrationPanel::kUnevenHint);
  EXPECT_FALSE(Shown("/Card/Result/ApplyBtn"));
  EXPECT_TRUE(Shown("/Card/Result/AgainBtn"));

  Tap(game_, std::string(kScreen) + "/Card/Result/AgainBtn");
  EXPECT_FALSE(screen_->ShowingResult());
  EXPECT_EQ(Text("/Card/Count"), "Practice 0 / 4");
  TapLate(0.030, TapCalibration::kTapCount);
  ASSERT_TRUE(screen_->ShowingResult());
  EXPECT_NEAR(screen_->ProposedOffsetMs(), 40, 2);
  EXPECT_TRUE(Shown("/Card/Result/ApplyBtn"));
}

TEST_F(CalibrationScreenTest, AFileThatCannotBeWrittenIsLeftAsItWasAndTheScreenSaysSo) {
  // The temporary file beside it cannot be made: a folder stands in its place.
  const fs::path temporary = game_.DataDir() / ("settings.json.tmp" + std::to_string(::getpid()));
  fs::create_directory(temporary);
  TapLate(0.040, TapCalibration::kTapCount);
  ASSERT_TRUE(screen_->ShowingResult());
  Tap(game_, std::string(kScreen) + "/Card/Result/ApplyBtn");
  EXPECT_EQ(Text("/Card/Result/Status"), CalibrationPanel::kNotSaved);
  EXPECT_EQ(Read(SettingsFile()), kHandWritten);
  EXPECT_TRUE(game_.Log().HasError(std::string(UserSettingsFile::kNotWritten) + SettingsFile().string()));
  // The offset in use stays the stored one.
  EXPECT_EQ(engine::Settings::Get().Int("audioOffsetMs", 0), 10);
  EXPECT_NEAR(engine::AudioSystem::Get().GetMixer().UserOffset(), 0.010, 1e-9);
  fs::remove(temporary);
}

TEST_F(CalibrationScreenTest, ClosingStopsTheClicks) {
  Tap(game_, std::string(kScreen) + "/Card/CloseBtn");
  game_.RunFor(0.5);
  EXPECT_FALSE(Shown(""));
  EXPECT_FALSE(screen_->clickSource.Get()->IsPlaying());
}

}  // namespace
