// The settings menu and the game-settings screen on the booted game, pressed
// through scripted taps and drags: what each button opens, the language
// pop-up, the switches and the slider in the profile, and what the switches
// change in the game (clicks, music volume and song clock, vibration, steering).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ads/GoogleADManager.h"
#include "core/Common.h"
#include "data/profile/ProfileWriter.h"
#include "data/profile/UserDataManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/OpenUrl.h"
#include "engine/platform/Vibrator.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "gameplay/GameCtrl.h"
#include "gameplay/PlayerManager.h"
#include "presentation/audio/AudioManager.h"
#include "presentation/vibrate/VibrateTools.h"
#include "screens/setting/GameSettingPanel.h"
#include "screens/setting/SettingPanel.h"
#include "support/GameHarness.h"
#include "support/ScreenTests.h"
#include "support/RunFixture.h"
#include "ui/UIPanelManager.h"

namespace {

using testing_support::GameHarness;
using testing_support::Tap;

constexpr const char* kMenu = "Game/UIRoot/SecondLayer/SettingPanel";
constexpr const char* kGame = "Game/UIRoot/SecondLayer/GameSettingPanel";

// Binary mode keeps the bytes as they are on disk, so two readings can be compared exactly. A file
// that can't be opened gives an empty string, not a failure.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Boots to the screens for each test and lets it open a panel, press its nodes by path, and then
// look at the nodes, the profile in memory, the profile on disk or the recorders. A fatal failure
// in SetUp keeps the test body from running.
class SettingScreensTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::BootToScreens(game_));
    game_.RunFor(0.3);  // the loading screen's layout goes 0.2 s after it is taken down
  }

  template <class T>
  T* Open(PanelType type) {
    return testing_support::OpenPanelView<T>(type);
  }
  // A path that finds no node reads as not shown, so one check serves a screen not built yet and
  // one that is closed. Asking the whole hierarchy also catches a node that is active itself under
  // a hidden parent.
  bool Shown(const std::string& path) {
    engine::Node* node = game_.Find(path);
    return node != nullptr && node->ActiveInHierarchy();
  }
  // The node has to exist, since the result of the search is used unchecked. A collapsed node can
  // be measured too, because its scale is read and not its visibility.
  float Scale(const std::string& path) { return game_.Find(path)->LocalScale().x; }
  // Either of two sources may carry a click, so silence means that both have stopped.
  bool ClickSounding() { return Common::SoundEffectSource()->IsPlaying() || Common::SpareSoundEffectSource()->IsPlaying(); }
  /// Lets a click that sounds die away.
  void Quiet() {
    // Without this wait an earlier click still ringing would pass for a new one. A fatal failure
    // here leaves just this helper, and the test that called it goes on.
    ASSERT_TRUE(game_.RunUntil([this] { return !ClickSounding(); }, 3.0));
  }
  // Compares what the button's image holds with what the atlas gives for the name, so it relies on
  // loading one name twice giving equal sprites.
  static bool Shows(engine::Button* button, const char* sprite) {
    auto* image = button->GetNode()->GetComponent<engine::Image>();
    return image->sprite == engine::SpriteAtlas::LoadSprite("Atlas/Setting", sprite);
  }
  // The profile writer is flushed first, so that a change still waiting to be written is part of
  // the text read. Tests compare whole texts: a difference says that something was stored, not
  // which setting.
  std::string StoredProfile() {
    ProfileWriter::Get().Flush();
    return ReadFile(game_.DataDir() / "json" / "user.rudarir");
  }

  // These two stand before the harness because its initialiser hands them to the recording seams:
  // members are built in the order they are declared and destroyed in reverse, so the recorders
  // outlive the game that uses them.
  std::vector<std::string> opened_;
  std::shared_ptr<engine::RecordingVibrator> vibrator_ = std::make_shared<engine::RecordingVibrator>();
  // Addresses the screens open are recorded, not handed to the system, and
  // so are the phone's buzzes.
  GameHarness game_{{}, "Scenes/Main", nullptr, testing_support::RecordingSeams(opened_, vibrator_)};
};

TEST_F(SettingScreensTest, TheMenuGrowsInWithTheVersionAndItsButtonsOpenTheirScreensAndAddresses) {
  SettingPanel* menu = Open<SettingPanel>(PanelType::SettingPanel);
  ASSERT_NE(menu, nullptr);
  // A single frame catches the growth near its start, under half size; the 0.35 s that follow are
  // enough for it to reach full size.
  game_.Step();
  EXPECT_LT(Scale(kMenu), 0.5f);
  game_.RunFor(0.35);
  EXPECT_FLOAT_EQ(Scale(kMenu), 1.0f);
  EXPECT_EQ(menu->versionText->text, engine::Screen::Version());
  ASSERT_NE(GoogleADManager::Instance(), nullptr);
  EXPECT_TRUE(GoogleADManager::Instance()->BannerWanted()) << "the banner shows while the menu is open";

  Tap(game_, std::string(kMenu) + "/Card/SettingBtn");
  EXPECT_TRUE(Shown(kGame));
  UIPanelManager::Instance().ClosePanel(PanelType::GameSettingPanel);
  Tap(game_, std::string(kMenu) + "/Card/HelpBtn");
  EXPECT_TRUE(Shown("Game/UIRoot/SecondLayer/IntroPanel"));
  UIPanelManager::Instance().ClosePanel(PanelType::IntroPanel);
  game_.RunFor(0.3);

  Tap(game_, std::string(kMenu) + "/Card/GradeBtn");
  Tap(game_, std::string(kMenu) + "/Card/PrivacyBtn");
  // Comparing the whole list checks the order and the number as well: the two presses before
  // these, settings and help, opened no address.
  EXPECT_EQ(opened_, (std::vector<std::string>{"market://details?id=com.pulsetrack.game",
                                                 "https://127.0.0.1:8443/privacy.html"}));

  Tap(game_, std::string(kMenu) + "/Card/ShopBtn");
  EXPECT_TRUE(Shown("Game/UIRoot/SecondLayer/ShopPanel"));
  UIPanelManager::Instance().ClosePanel(PanelType::ShopPanel);

  UIPanelManager::Instance().OpenPanel(PanelType::SettingPanel);
  // The menu grows in again after being opened, so the press on its close button waits until it
  // has its full size.
  game_.RunFor(0.35);
  Tap(game_, std::string(kMenu) + "/Card/CloseBtn");
  EXPECT_FALSE(Shown(kMenu));
  EXPECT_FALSE(GoogleADManager::Instance()->BannerWanted());
}

TEST_F(SettingScreensTest, TheLanguagePopUpBlinksOpenClosesAndIsCollapsedOnEveryOpening) {
  const std::string popUp = std::string(kMenu) + "/LanguageAnchor";
  ASSERT_NE(Open<SettingPanel>(PanelType::SettingPanel), nullptr);
  game_.RunFor(0.35);
  // Nothing has pressed the language button yet: the pop-up starts at scale zero and is not
  // brought up by the menu's own growth.
  EXPECT_FLOAT_EQ(Scale(popUp), 0.0f);
  Tap(game_, std::string(kMenu) + "/Card/LanguageBtn");
  game_.RunFor(0.35);
  EXPECT_FLOAT_EQ(Scale(popUp), 1.0f);
  Tap(game_, popUp + "/PopCard/LanguageCloseBtn");
  game_.RunFor(0.25);
  EXPECT_FLOAT_EQ(Scale(popUp), 0.0f);

  // Left open, then the menu closed and opened again: collapsed.
  Tap(game_, std::string(kMenu) + "/Card/LanguageBtn");
  game_.RunFor(0.35);
  UIPanelManager::Instance().ClosePanel(PanelType::SettingPanel);
  UIPanelManager::Instance().OpenPanel(PanelType::SettingPanel);
  // Looked at twice: on the first frame, and again after longer than the 0.35 s the pop-up was
  // given to open, so an animation left over from the last opening would be noticed too.
  game_.Step();
  EXPECT_FLOAT_EQ(Scale(popUp), 0.0f);
  game_.RunFor(0.4);
  EXPECT_FLOAT_EQ(Scale(popUp), 0.0f);
}

TEST_F(SettingScreensTest, EachSwitchTurnsItsSettingOffAndOnAndShowsIt) {
  GameSettingPanel* panel = Open<GameSettingPanel>(PanelType::GameSettingPanel);
  ASSERT_NE(panel, nullptr);
  UserDataManager& profile = UserDataManager::Instance();
  // The stored value is kept as a function and not as a number, because the table is filled once
  // and the same setting is read before and after each press.
  struct Case {
    const char* row;
    engine::Button* button;
    std::function<int()> stored;
  };
  const Case cases[] = {
      {"Row1/MusicBtn", panel->musicBtn.Get(), [&] { return profile.Music(); }},
      {"Row2/SoundBtn", panel->soundBtn.Get(), [&] { return profile.Sound(); }},
      {"Row3/VibrateBtn", panel->vibrateBtn.Get(), [&] { return profile.Vibrate(); }},
      {"Row4/EndlessBtn", panel->endlessBtn.Get(), [&] { return profile.Endless(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ASSERT_NE(c.button, nullptr);
    EXPECT_EQ(c.stored(), 1);
    EXPECT_TRUE(Shows(c.button, GameSettingPanel::kSwitchOn));
    // Taken anew for each row, since the presses on the rows before have already been through the
    // file.
    const std::string before = StoredProfile();
    Tap(game_, std::string(kGame) + "/Card/" + c.row);
    EXPECT_EQ(c.stored(), 0);
    EXPECT_TRUE(Shows(c.button, GameSettingPanel::kSwitchOff));
    EXPECT_NE(StoredProfile(), before) << "stored at once";
    // The second press leaves the setting at 1 again, so each row is tried with the others
    // switched on.
    Tap(game_, std::string(kGame) + "/Card/" + c.row);
    EXPECT_EQ(c.stored(), 1);
    EXPECT_TRUE(Shows(c.button, GameSettingPanel::kSwitchOn));
  }

  // A value other than 0 or 1 shows as off and becomes 1 on the next press;
  // a change made elsewhere shows the next time the screen opens.
  UIPanelManager::Instance().ClosePanel(PanelType::GameSettingPanel);
  // Written while the screen is closed, so the switch can pick it up no earlier than the next
  // opening. The panel pointer is used again after that, which needs the view to outlive its
  // closing.
  profile.UpdateVibrate(2);
  UIPanelManager::Instance().OpenPanel(PanelType::GameSettingPanel);
  EXPECT_TRUE(Shows(panel->vibrateBtn.Get(), GameSettingPanel::kSwitchOff));
  Tap(game_, std::string(kGame) + "/Card/Row3/VibrateBtn");
  EXPECT_EQ(profile.Vibrate(), 1);
  // The message after the check is evaluated only when the check fails, so front() is not called
  // on an empty list.
  EXPECT_TRUE(game_.Log().Errors().empty()) << game_.Log().Errors().front();
}

TEST_F(SettingScreensTest, SoundOffSilencesTheNextClickButTheToggleClicksBeforeTheChange) {
  ASSERT_NE(Open<GameSettingPanel>(PanelType::GameSettingPanel), nullptr);
  // Starts from silence, so that the sound found after the next press belongs to that press.
  Quiet();
  Tap(game_, std::string(kGame) + "/Card/Row2/SoundBtn");
  EXPECT_EQ(UserDataManager::Instance().Sound(), 0);
  EXPECT_TRUE(ClickSounding()) << "the toggle's own click, played while the sound was on";
  Quiet();
  // Any other button would do here: this one is pressed for its click, and its effect on endless
  // mode is not looked at.
  Tap(game_, std::string(kGame) + "/Card/Row4/EndlessBtn");
  EXPECT_FALSE(ClickSounding());
  // Turning the sound on again is silent too: its click comes before the change.
  Tap(game_, std::string(kGame) + "/Card/Row2/SoundBtn");
  EXPECT_FALSE(ClickSounding());
  // The first press after the sound is back on is heard, which shows that the silent press before
  // it did change the setting.
  Tap(game_, std::string(kGame) + "/Card/DoneBtn");
  EXPECT_TRUE(ClickSounding());
  EXPECT_FALSE(Shown(kGame));
}

TEST_F(SettingScreensTest, MusicOffMutesTheMusicWhileItsSongClockRunsOn) {
  AudioManager& audio = AudioManager::Instance();
  audio.SetSongLoader([](int, std::function<void(engine::ClipPtr)> done, std::function<void(float)>,
                         std::function<void(const std::string&)>) {
    done(engine::AudioClip::FromFloat("tone", 1, 44100, std::vector<float>(44100 * 20, 0.25f)));
  });
  engine::AudioSource* music = Common::BGAudioSource();
  ASSERT_NE(music, nullptr);
  ASSERT_NE(Open<GameSettingPanel>(PanelType::GameSettingPanel), nullptr);
  Tap(game_, std::string(kGame) + "/Card/Row1/MusicBtn");
  ASSERT_EQ(UserDataManager::Instance().Music(), 0);

  // A run's song with the music off: it plays, unheard, and its clock runs.
  audio.LoadAudio(1001, engine::Callback<int>([](int) {}));
  audio.Play(1.0f);
  EXPECT_FLOAT_EQ(music->Volume(), 0.0f);
  game_.RunFor(1.0);
  EXPECT_TRUE(audio.IsAudioPlaying());
  const float muted = audio.PlayingTime();
  EXPECT_NEAR(muted, 1.0f, 0.1f);

  // Music on again in the middle: heard at once, from where the clock got to.
  Tap(game_, std::string(kGame) + "/Card/Row1/MusicBtn");
  EXPECT_FLOAT_EQ(music->Volume(), 1.0f);
  // The clock may have moved on during the press, so this asks for no less than the muted reading.
  // With about 1 s on it then, a song started over from zero would fail.
  EXPECT_GE(audio.PlayingTime(), muted);
  Tap(game_, std::string(kGame) + "/Card/Row1/MusicBtn");
  EXPECT_FLOAT_EQ(music->Volume(), 0.0f);

  // Between songs the volume goes back to 1; the next song and audition take the switch again.
  audio.StopBGMusic();
  EXPECT_FLOAT_EQ(music->Volume(), 1.0f);
  // The stop has just put the volume at 1, so the zero below has to come from the audition reading
  // the switch, not from the earlier mute.
  audio.PlayAuditionMusic(1001, engine::Callback<float>(), engine::Callback<>());
  EXPECT_FLOAT_EQ(music->Volume(), 0.0f);
  EXPECT_TRUE(audio.IsAudioPlaying());
  audio.StopBGMusic();
  audio.PlayAuditionMusic(1002, engine::Callback<float>(), engine::Callback<>());
  EXPECT_FLOAT_EQ(music->Volume(), 0.0f);
}

TEST_F(SettingScreensTest, VibrationOffKeepsEveryBuzzFromThePhone) {
  engine::RecordingVibrator* vibrator = vibrator_.get();
  // Sent with vibration on, to prove that the recorder hears a buzz at all; otherwise the
  // unchanged list further down would show nothing.
  VibrateTools::Instance().StartVibrate(30);
  ASSERT_EQ(vibrator->vibrations, std::vector<std::int64_t>{30});

  ASSERT_NE(Open<GameSettingPanel>(PanelType::GameSettingPanel), nullptr);
  Tap(game_, std::string(kGame) + "/Card/Row3/VibrateBtn");
  VibrateTools::Instance().StartVibrate(30);
  VibrateTools::Instance().StartVibrate(20);
  EXPECT_EQ(vibrator->vibrations, std::vector<std::int64_t>{30});
  Tap(game_, std::string(kGame) + "/Card/Row3/VibrateBtn");
  // The list ends as 30, 20. Had the two buzzes sent while off been kept for later, it would read
  // 30, 30, 20, 20.
  VibrateTools::Instance().StartVibrate(20);
  EXPECT_EQ(vibrator->vibrations, (std::vector<std::int64_t>{30, 20}));
}

// Opens the game settings on top of the base fixture's boot and measures the slider's track, so
// that a test can name a finger position and the value expected there by the same fraction.
class SettingScreensSensitivitySliderTest : public SettingScreensTest {
protected:
  void SetUp() override {
    SettingScreensTest::SetUp();
    panel_ = Open<GameSettingPanel>(PanelType::GameSettingPanel);
    ASSERT_NE(panel_, nullptr);
    slider_ = panel_->sensitiSlider.Get();
    ASSERT_NE(slider_, nullptr);
    track_ = std::string(kGame) + "/Card/Sensitivity/Slider/Track";
    ASSERT_TRUE(engine::ScriptedInput::NodeCentre(track_, centre_));
    // The track is stretched over the slider's width.
    width_ = game_.Find(track_)->Parent()->GetComponent<engine::RectTransform>()->sizeDelta.x;
    // With no width, all fractions would fall on one point and a drag would go nowhere.
    ASSERT_GT(width_, 0.0f);
  }
  /// The canvas point at `fraction` (0 … 1) along the track.
  glm::vec2 At(float fraction) const { return {centre_.x + (fraction - 0.5f) * width_, centre_.y}; }
  // Linear from the minimum at 0 to the maximum at 1, matching At, which puts 0.5 on the track's
  // centre and 0.9 at four tenths of the width to its right.
  float ValueAt(float fraction) const {
    return slider_->MinValue() + fraction * (slider_->MaxValue() - slider_->MinValue());
  }

  GameSettingPanel* panel_ = nullptr;
  engine::Slider* slider_ = nullptr;
  std::string track_;
  glm::vec2 centre_{0.0f};
  float width_ = 0.0f;
};

TEST_F(SettingScreensSensitivitySliderTest, OpeningShowsTheStoredSensitivityAndStoresNothing) {
  UIPanelManager::Instance().ClosePanel(PanelType::GameSettingPanel);
  // Moves the slider away from the stored value without telling its listeners, so the 5 found
  // after opening must have been read from the profile. The text to compare is taken after the
  // update, which changes the file itself.
  slider_->SetValueWithoutNotify(slider_->MaxValue());
  UserDataManager::Instance().UpdateSensitivity(5.0f);
  const std::string stored = StoredProfile();
  UIPanelManager::Instance().OpenPanel(PanelType::GameSettingPanel);
  EXPECT_FLOAT_EQ(slider_->Value(), 5.0f);
  UIPanelManager::Instance().ClosePanel(PanelType::GameSettingPanel);
  EXPECT_EQ(StoredProfile(), stored);
  EXPECT_FLOAT_EQ(UserDataManager::Instance().Sensitivity(), 5.0f);
}

TEST_F(SettingScreensSensitivitySliderTest, ADragIsStoredOnceWhenTheFingerLiftsNotOnEveryStep) {
  EXPECT_FLOAT_EQ(slider_->Value(), 4.0f) << "a new profile's sensitivity";
  const std::string stored = StoredProfile();
  game_.WaitForTaps();
  engine::ScriptedInput::Press(At(0.5f));
  game_.Step();
  // Each move gets its own frame, so the slider has taken it before its value and the file are
  // checked.
  for (float f : {0.6f, 0.7f, 0.8f, 0.9f}) {
    engine::ScriptedInput::Move(At(f));
    game_.Step();
    EXPECT_NEAR(slider_->Value(), ValueAt(f), 1e-3f);
    EXPECT_EQ(StoredProfile(), stored) << "nothing stored while the finger is down";
  }
  engine::ScriptedInput::Release(At(0.9f));
  game_.Step();
  EXPECT_NE(StoredProfile(), stored);
  EXPECT_NEAR(UserDataManager::Instance().Sensitivity(), ValueAt(0.9f), 1e-3f);

  // A second drag cut short by the screen closing is stored by the close.
  engine::ScriptedInput::Press(At(0.9f));
  game_.Step();
  engine::ScriptedInput::Move(At(0.25f));
  game_.Step();
  // Closed with the finger still down at 0.25. The value expected next differs from the 0.9 of the
  // first drag, so it can't be left over from that one.
  panel_->ClosePanel();
  EXPECT_NEAR(UserDataManager::Instance().Sensitivity(), ValueAt(0.25f), 1e-3f);
  engine::ScriptedInput::Release(At(0.25f));
  game_.Step();
}

// Boots for a run instead of the menus, because what counts here is where the ball ends up and not
// what the profile holds.
class SettingScreensSteeringTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(testing_support::BootForRun(harness, root)); }
  // Queues one event and runs a frame, so press, move and release are handled one after another,
  // never together.
  void Pointer(engine::InputEvent::Kind kind, float x) {
    engine::Input::Get().Queue({kind, {x, 300.0f}, 0});
    harness.Step();
  }
  /// Where a drag of `pixels` screen pixels takes the ball.
  float Drag(float pixels) {
    // The player is loaded again for each drag, so distances don't add up: at one width a quarter
    // and then a half give 1 and 2, not 1 and 3. The running state is set by hand, without
    // starting a run, and taken back at the end.
    PlayerManager::Instance().LoadPlayerByID(-1);
    GameCtrl::Instance().GameState = GameState::GameRunning;
    Pointer(engine::InputEvent::Kind::PointerDown, 10.0f);
    Pointer(engine::InputEvent::Kind::PointerMove, 10.0f + pixels);
    // Read before the release, so the result is the ball's place while the finger is still down.
    const float x = PlayerManager::Instance().CurPlayer()->LocalPos().x;
    Pointer(engine::InputEvent::Kind::PointerUp, 10.0f + pixels);
    GameCtrl::Instance().GameState = GameState::None;
    return x;
  }
  /// A 180-pixel drag on the 720-pixel design screen.
  float Drag180() { return Drag(180.0f); }

  testing_support::GameHarness harness;
  testing_support::RunFixtureRoot root;
};

TEST_F(SettingScreensSteeringTest, TheSliderSetsHowFarTheBallFollowsTheFinger) {
  // 180 of 720 pixels is 0.25 of the width, and 0.25 * 4 = 1. With the slider at 6 the same drag
  // gives 0.25 * 6 = 1.5.
  EXPECT_NEAR(Drag180(), 1.0f, 1e-4f) << "sensitivity 4: a quarter of the design width is one unit";
  auto* panel = testing_support::OpenPanelView<GameSettingPanel>(PanelType::GameSettingPanel);
  ASSERT_NE(panel, nullptr);
  engine::Slider* slider = panel->sensitiSlider.Get();
  slider->SetValue(6.0f);
  // Setting the value is like a drag step; the release is invoked by hand because no finger lifts
  // here.
  slider->onRelease.Invoke(slider->Value());
  UIPanelManager::Instance().ClosePanel(PanelType::GameSettingPanel);
  EXPECT_NEAR(Drag180(), 1.5f, 1e-4f);
}

TEST_F(SettingScreensSteeringTest, TheSameShareOfTheScreenMovesTheBallAsFarOnEveryWidth) {
  // Sensitivity 4: a quarter of the screen's width is one unit, a drag from
  // the middle to the edge (half the width) reaches a block at x = 2.
  for (int width : {390, 720, 1440}) {
    // The height keeps the design's proportions, so only the size differs: 390 wide gives 845
    // high, and 1440 gives 3120.
    engine::Screen::SetSize(width, width * 1560 / 720);
    // The drags differ in pixels, 97.5 at 390 wide and 360 at 1440, yet are the same share of the
    // screen.
    EXPECT_NEAR(Drag(0.25f * static_cast<float>(width)), 1.0f, 1e-3f) << width << " pixels wide";
    EXPECT_NEAR(Drag(0.5f * static_cast<float>(width)), 2.0f, 1e-3f) << width << " pixels wide";
  }
  // The screen size is set globally, not per harness, so it is put back for whatever runs next.
  // The checks above don't end the test when they fail, so this line is still reached.
  engine::Screen::SetSize(720, 1560);
}

}  // namespace
