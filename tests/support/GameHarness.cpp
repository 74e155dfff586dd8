/*
 * Boots the real app headless over a temporary data folder and moves it on frame by frame. The
 * constructor only gathers options and builds the app; Boot is a separate call whose result the
 * test checks. RunUntil, RunFor and TapNode all advance the game through Step, so game time passes
 * only as frames are run.
 */
#include "support/GameHarness.h"

#include <random>

#include "data/profile/ProfileWriter.h"
#include "engine/core/Clock.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "startup/GameComponents.h"

namespace testing_support {

TempDir::TempDir() {
  std::random_device device;
  // Two random draws in the name keep test processes running side by side out of each other's
  // folders.
  path_ = std::filesystem::temp_directory_path() / ("pulsetrack-test-" + std::to_string(device()) + std::to_string(device()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // Saves still queued land first: a folder removed under the profile writer
  // would make it log a failed write into whatever case runs next.
  ProfileWriter::Get().Flush();
  // With an error_code, remove_all reports a failure there instead of throwing out of a
  // destructor, which would end the process.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

engine::ServiceSeams RecordingSeams(std::vector<std::string>& opened,
                                        std::shared_ptr<engine::VibratorService> vibrator) {
  engine::ServiceSeams seams;
  // The lambda holds `opened` by reference, so the caller's vector must outlive every copy of
  // these seams, including the app they are given to.
  seams.urlOpener = [&opened](const std::string& address) {
    opened.push_back(address);
    return true;
  };
  seams.vibrator = std::move(vibrator);
  return seams;
}

engine::ServiceSeams WithGame(GameSeams game, engine::ServiceSeams seams) {
  seams.game = std::make_shared<GameSeams>(std::move(game));
  return seams;
}

GameHarness::GameHarness(std::map<std::string, std::string> settings, std::string startScene,
                         const std::function<void(engine::AppOptions&)>& configure, engine::ServiceSeams seams) {
  std::random_device device;
  dataDir_ = std::filesystem::temp_directory_path() / ("pulsetrack-game-" + std::to_string(device()) + std::to_string(device()));
  std::filesystem::create_directories(dataDir_);
  engine::AppOptions options;
  options.headless = true;
  options.seed = 1;
  options.dataDir = dataDir_;
  options.settings = std::move(settings);
  // Ads come from the scripted network unless a test asks for another.
  options.settings.try_emplace("adProvider", "scripted");
  options.startScene = std::move(startScene);
  // Runs after the defaults above are set, so it can override them; an empty function is skipped.
  if (configure) configure(options);
  app_ = std::make_unique<engine::App>(std::move(options), RegisterGameComponents, std::move(seams));
}

GameHarness::~GameHarness() {
  // The app goes first, so that saves it queues while shutting down are still covered by the
  // flush, and the folder goes last.
  app_.reset();
  ProfileWriter::Get().Flush();
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
}

bool GameHarness::Boot() { return app_->Boot(); }

void GameHarness::Step(int frames) {
  for (int i = 0; i < frames; ++i) app_->RunFrame(app_->FrameSeconds());
}

bool GameHarness::RunUntil(const std::function<bool()>& condition, double maxSeconds) {
  // The condition is tested before the deadline, so one that already holds costs no frames, and
  // one that comes true on the last frame still counts.
  double end = engine::Clock::Main().RealTime() + maxSeconds;
  while (!condition()) {
    if (engine::Clock::Main().RealTime() >= end) return false;
    Step();
  }
  return true;
}

void GameHarness::RunFor(double seconds) {
  // Rounds to the nearest frame: at 1/60 s a frame, 0.5 s gives 30 even if the division lands just
  // under it.
  int frames = static_cast<int>(seconds / app_->FrameSeconds() + 0.5);
  Step(frames);
}

void GameHarness::WaitForTaps() {
  // The result is dropped: after 1 s without presses being accepted, TapNode tries its tap anyway.
  RunUntil([] { return engine::EventSystem::Get().AcceptsPresses(); }, 1.0);
}

bool GameHarness::TapNode(const std::string& path) {
  WaitForTaps();
  return engine::ScriptedInput::TapNode(path);
}

engine::Node* GameHarness::Find(const std::string& path) const { return engine::World::Get().Find(path); }

}  // namespace testing_support
