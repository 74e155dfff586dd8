// The audio manager on the three authored sources, with the song download
// replaced by a scripted loader and the output by the virtual device.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/Common.h"
#include "core/MessageManager.h"
#include "data/download/TipNotice.h"
#include "data/profile/UserDataManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/AppFolders.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/audio/AudioResources.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/resources/ComponentRegistry.h"
#include "presentation/audio/AudioManager.h"
#include "support/GameHarness.h"
#include "ui/UIPanelManager.h"

namespace {

// Stand-ins for the download and tip screens: they write their opens and closes into `screenLog`.
std::vector<std::string> screenLog;

// Drives the AudioManager singleton through effects, song loads, auditions and failures without
// network or sound hardware. SetUp builds temporary folders, the scene nodes with three audio
// sources, and a song loader that answers inside the call. Tests then call the manager and read
// the sources, the captured log and the recorded requests. Time passes only when Run advances the
// audio system. The probe screens append to the global screenLog, into which tests also push
// callback events, so one list shows the order of screens and callbacks.
class ProbeLogic : public BaseLogic {
public:
  void SetLogicBtnType() override { btnType = PanelBtnType::GiftPanel; }
  void OnHandleCallBack(PanelBtnType) override {}
};
class ProbeTipLogic : public ProbeLogic {
  void SetLogicBtnType() override { btnType = PanelBtnType::TipPanel; }
};
class ProbeDownLoadLogic : public ProbeLogic {
  void SetLogicBtnType() override { btnType = PanelBtnType::DownLoadPanel; }
};
// One panel class serves both screens, and panelType tells their entries apart. The base method
// runs before the entry is written, so an entry means that the base open or close has returned.
class ProbePanel : public BasePanel {
public:
  void OnOpenPanel() override {
    BasePanel::OnOpenPanel();
    screenLog.push_back("open " + ToString(panelType));
  }
  void ClosePanel() override {
    BasePanel::ClosePanel();
    screenLog.push_back("close " + ToString(panelType));
  }
};

// A mono clip of constant level, lasting frames / 44100 seconds: 60 * 44100 frames make one
// minute.
engine::ClipPtr Tone(std::size_t frames) {
  return engine::AudioClip::FromFloat("tone", 1, 44100, std::vector<float>(frames, 0.25f));
}

class AudioManagerTest : public ::testing::Test {
protected:
  // Order matters here: folders and config files are written first, then the virtual device
  // starts, and the whole node tree stands before Common::OnAwaken runs.
  void SetUp() override {
    engine::AppFolders folders;
    folders.packagedData = dir_.Path() / "packaged";
    folders.resources = dir_.Path() / "resources";
    folders.writableData = dir_.Path() / "data";
    folders.installData = dir_.Path() / "install";
    for (const auto& f : {folders.packagedData, folders.resources / "Audio", folders.writableData, folders.installData}) {
      std::filesystem::create_directories(f);
    }
    engine::AppFolders::Set(folders);
    engine::Settings::Get().Set("profileKey", "Pt8x3Kq1");
    engine::Settings::Get().Set("profileIv", "Rv5m2Lz9");
    engine::Resources::Get().SetRoot(folders.resources);
    WriteScreens(folders.resources);
    device_ = &engine::AudioSystem::Get().StartVirtual({});

    engine::World& world = engine::World::Get();
    engine::Node* game = world.CreateNode("Game");
    engine::Node* audio = world.CreateNode("Audio", game);
    for (const char* name : {"BGMAudio", "ClipAudio", "Audio"}) {
      world.CreateNode(name, audio)->AddComponent<engine::AudioSource>();
    }
    engine::Node* ui = world.CreateNode("UIRoot", game);
    for (const char* name : {"FirstLayer", "SecondLayer", "ThirdLayer"}) world.CreateNode(name, ui);
    Common::OnAwaken();
    // The parent and its third source are both named "Audio", hence the path Game/Audio/Audio.
    music_ = world.Find("Game/Audio/BGMAudio")->GetComponent<engine::AudioSource>();
    first_ = world.Find("Game/Audio/ClipAudio")->GetComponent<engine::AudioSource>();
    second_ = world.Find("Game/Audio/Audio")->GetComponent<engine::AudioSource>();

    // Every callback runs before the loader returns, so a test can check results right after
    // LoadAudio. The request is recorded even when it fails, and failText_ is read on each call,
    // so a test can switch to failure midway.
    manager().SetSongLoader([this](int id, auto callBack, auto progress, auto fail) {
      ++requests_;
      requested_.push_back(id);
      if (failText_) {
        fail(*failText_);
        return;
      }
      progress(0.5f);
      // One minute outlasts every Run in these tests, so music never stops by reaching its end.
      callBack(Tone(60 * 44100));
    });
  }

  // Rows and a layout for the two screens the audio manager opens and closes.
  static void WriteScreens(const std::filesystem::path& resources) {
    engine::RegisterEngineComponents();
    UiClassRegistry::Get().Register<ProbeTipLogic>("ProbeTipLogic");
    UiClassRegistry::Get().Register<ProbeDownLoadLogic>("ProbeDownLoadLogic");
    UiClassRegistry::Get().Register<ProbePanel>("TipPanel");
    UiClassRegistry::Get().Register<ProbePanel>("DownLoadPanel");
    std::filesystem::create_directories(resources / "Configs");
    std::filesystem::create_directories(resources / "Layouts");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(resources / "Layouts" / "Probe.prefab") << R"({"name": "Probe", "components": [{"type": "RectTransform"}]})";
    std::ofstream(resources / "Configs" / "PanelConfig.json") << R"({"panelArr": [
      {"panelType": "TipPanel", "panelLayer": 2, "panelCloseType": 0, "LogicType": "ProbeTipLogic", "panelPath": "Layouts/Probe"},
      {"panelType": "DownLoadPanel", "panelLayer": 1, "panelCloseType": 0, "LogicType": "ProbeDownLoadLogic", "panelPath": "Layouts/Probe"}]})";
  }

  static AudioManager& manager() { return AudioManager::Instance(); }
  // Advances in frames of 1/60 s. Rounding in the sum can add one frame, so playing times reached
  // this way are compared with a tolerance.
  void Run(double seconds) {
    for (double t = 0.0; t < seconds; t += 1.0 / 60.0) engine::AudioSystem::Get().Update(1.0 / 60.0);
  }
  void WriteEffect(const std::string& name, const std::string& bytes) {
    std::ofstream(engine::AppFolders::Get().resources / "Audio" / (name + ".wav"), std::ios::binary) << bytes;
  }
  // Needs the sox program on the path. A failed ASSERT here leaves only this helper, not the
  // calling test. The tone lasts 0.2 s.
  void WriteToneEffect(const std::string& name) {
    const auto file = engine::AppFolders::Get().resources / "Audio" / (name + ".wav");
    ASSERT_EQ(std::system(("sox -D -r 44100 -n -b 16 -c 1 '" + file.string() + "' synth 0.2 sine 880 2>/dev/null").c_str()), 0);
  }

  int BrokenEffectErrors() const {
    int count = 0;
    // rfind with position 0 matches only at the start of the line, so this is a prefix test.
    for (const std::string& line : log_.Errors()) count += line.rfind(engine::kAudioResourceBroken, 0) == 0 ? 1 : 0;
    return count;
  }

  testing_support::TempDir dir_;
  // Exists before SetUp runs, so errors logged during set-up are captured too.
  engine::CaptureSink log_;
  engine::VirtualAudioDevice* device_ = nullptr;
  engine::AudioSource* music_ = nullptr;
  engine::AudioSource* first_ = nullptr;
  engine::AudioSource* second_ = nullptr;
  int requests_ = 0;
  std::vector<int> requested_;
  // Empty means that loads succeed; a text makes every later load fail with it.
  std::optional<std::string> failText_;
};

TEST_F(AudioManagerTest, SoundSettingZeroPlaysAndLoadsNothing) {
  // A broken file: loading it would log an error.
  WriteEffect("btn", "not a wav");
  UserDataManager::Instance().UpdateSound(0);
  manager().PlayAudio("btn");
  EXPECT_FALSE(first_->IsPlaying());
  EXPECT_FALSE(second_->IsPlaying());
  // A broken file would not play either, so silence alone proves little. The absent error shows
  // that the file was not even loaded.
  EXPECT_EQ(BrokenEffectErrors(), 0);
  // The same call with sound on does load it (and reports the broken file).
  UserDataManager::Instance().UpdateSound(1);
  manager().PlayAudio("btn");
  EXPECT_EQ(BrokenEffectErrors(), 1);
}

TEST_F(AudioManagerTest, EffectGoesToTheSecondSourceWhileTheFirstIsBusy) {
  WriteToneEffect("btn");
  manager().PlayAudio("btn");
  EXPECT_TRUE(first_->IsPlaying());
  EXPECT_FALSE(second_->IsPlaying());
  manager().PlayAudio("btn");
  EXPECT_TRUE(second_->IsPlaying());
  // Half a second outlasts both 0.2 s tones, so the next effect finds the first source free again.
  Run(0.5);
  EXPECT_FALSE(first_->IsPlaying());
  EXPECT_FALSE(second_->IsPlaying());
  manager().PlayAudio("btn");
  EXPECT_TRUE(first_->IsPlaying());
  EXPECT_FALSE(second_->IsPlaying());
  EXPECT_FALSE(music_->IsPlaying());
}

TEST_F(AudioManagerTest, MissingEffectIsAttemptedSilently) {
  manager().PlayAudio("nothing_here");
  EXPECT_FALSE(first_->IsPlaying());
  // A missing file logs no error, unlike a broken one. The message after << is evaluated only on
  // failure, when the list has a front element.
  EXPECT_TRUE(log_.Errors().empty()) << log_.Errors().front();
}

TEST_F(AudioManagerTest, LoadedSongWaitsThenPlayResumesWherePaused) {
  std::vector<int> started;
  std::vector<float> progress;
  // Has to be registered before LoadAudio, because the loader reports 0.5 during that call.
  MessageManager::AddListener<float>(AudioManager::kDownLoadMessage, engine::Callback<float>([&](float p) { progress.push_back(p); }));
  manager().LoadAudio(1009, engine::Callback<int>([&](int id) { started.push_back(id); }));
  EXPECT_EQ(started, std::vector<int>{1009});
  EXPECT_EQ(progress, std::vector<float>{0.5f});
  EXPECT_EQ(manager().LastAudioID, 1009);
  EXPECT_FALSE(manager().IsAudioPlaying());
  EXPECT_EQ(manager().PlayingTime(), 0.0f);

  manager().Play(1.0f);
  Run(2.0);
  manager().Pause();
  const float paused = manager().PlayingTime();
  EXPECT_NEAR(paused, 2.0f, 0.1f);
  Run(1.0);
  // Exact equality: the audio system keeps updating for a second, but a paused song must not move
  // at all.
  EXPECT_EQ(manager().PlayingTime(), paused);
  manager().Play(1.0f);
  EXPECT_EQ(manager().PlayingTime(), paused);
  Run(1.0);
  EXPECT_NEAR(manager().PlayingTime(), paused + 1.0f, 0.05f);
  EXPECT_TRUE(manager().IsAudioPlaying());
}

TEST_F(AudioManagerTest, RunAtSpeedTwoThenStopLeavesPitchAndVolumeAtOne) {
  manager().LoadAudio(3, {});
  // Moves the volume off 1 so that the reset by StopBGMusic can be seen.
  music_->SetVolume(0.4f);
  manager().Play(2.0f);
  Run(1.0);
  // One second at speed 2 covers two seconds of the song.
  EXPECT_NEAR(manager().PlayingTime(), 2.0f, 0.1f);
  manager().StopBGMusic();
  EXPECT_FALSE(manager().IsAudioPlaying());
  EXPECT_FLOAT_EQ(music_->Pitch(), 1.0f);
  EXPECT_FLOAT_EQ(music_->Volume(), 1.0f);
  EXPECT_EQ(manager().PlayingTime(), 0.0f);
}

TEST_F(AudioManagerTest, AuditionOfTheLoadedSongRestartsLoopingWithoutARequest) {
  manager().LoadAudio(7, {});
  manager().Play(1.0f);
  Run(3.0);
  bool called = false;
  manager().PlayAuditionMusic(7, engine::Callback<float>([&](float) { called = true; }),
                              engine::Callback<>([&] { called = true; }));
  // The single request is the LoadAudio above. For a song already loaded, neither callback runs,
  // so a caller cannot wait for them.
  EXPECT_EQ(requests_, 1);
  EXPECT_FALSE(called);
  EXPECT_TRUE(music_->Loop());
  EXPECT_TRUE(manager().IsAudioPlaying());
  EXPECT_EQ(manager().PlayingTime(), 0.0f);
}

TEST_F(AudioManagerTest, AuditionOfAnotherSongLoadsItAndLoops) {
  manager().LoadAudio(7, {});
  std::vector<float> progress;
  bool done = false;
  manager().PlayAuditionMusic(8, engine::Callback<float>([&](float p) { progress.push_back(p); }),
                              engine::Callback<>([&] { done = true; }));
  EXPECT_EQ(requested_, (std::vector<int>{7, 8}));
  EXPECT_EQ(progress, std::vector<float>{0.5f});
  EXPECT_TRUE(done);
  EXPECT_EQ(manager().LastAudioID, 8);
  EXPECT_TRUE(music_->Loop());
  EXPECT_TRUE(manager().IsAudioPlaying());
  // Play for a run ends the loop.
  manager().Play(1.0f);
  EXPECT_FALSE(music_->Loop());
}

TEST_F(AudioManagerTest, LoadedSongClosesTheDownloadScreen) {
  UIPanelManager::Instance().OpenPanel(PanelType::DownLoadPanel);
  MessageManager::AddListener<float>(AudioManager::kDownLoadMessage, [](float) {});
  bool started = false;
  manager().LoadAudio(4, engine::Callback<int>([&](int) {
    started = true;
    screenLog.push_back("started");
  }));
  EXPECT_TRUE(started);
  // The start callback runs while the download screen is still open; the screen closes after it.
  EXPECT_EQ(screenLog, (std::vector<std::string>{"open DownLoadPanel", "started", "close DownLoadPanel"}));
  // Closing switches the panel object off; the object itself remains.
  EXPECT_FALSE(UIPanelManager::Instance().GetLogic(PanelType::DownLoadPanel)->uiPanel()->panelObj->ActiveSelf());
  EXPECT_TRUE(log_.Errors().empty()) << log_.Errors().front();
}

TEST_F(AudioManagerTest, FailedLoadOpensTheTipScreenWithTheTextAndKeepsTheMusic) {
  MessageManager::AddListener<std::string>(AudioManager::kTipMessage,
                                           engine::Callback<std::string>([&](std::string t) { screenLog.push_back(t); }));
  manager().LoadAudio(4, {});
  auto clip = music_->Clip();
  UIPanelManager::Instance().OpenPanel(PanelType::DownLoadPanel);
  // Drops the entry for opening the download screen, so the list begins with the failure.
  screenLog.clear();
  failText_ = "the song could not be downloaded";
  bool started = false;
  manager().LoadAudio(5, engine::Callback<int>([&](int) { started = true; }));
  manager().PlayAuditionMusic(6, {}, {});
  EXPECT_FALSE(started);
  // The download screen closes before the tip screen opens and is given the
  // text; an audition's failure leaves the download screen alone.
  EXPECT_EQ(screenLog, (std::vector<std::string>{"close DownLoadPanel", "open TipPanel", *failText_, "open TipPanel",
                                                 *failText_}));
  EXPECT_EQ(manager().LastAudioID, 4);
  EXPECT_EQ(music_->Clip(), clip);
}

TEST_F(AudioManagerTest, PlayingTimeWriteSeeksTheMusic) {
  manager().LoadAudio(2, {});
  // The song was never started, so the seek works on a loaded but silent clip. No time passes
  // before the read, so the value needs no wide tolerance.
  manager().PlayingTime(12.5f);
  EXPECT_FLOAT_EQ(manager().PlayingTime(), 12.5f);
}

}  // namespace
