#include "engine/app/App.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "engine/core/AppFolders.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/timer/TimerService.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

App* current = nullptr;
volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

constexpr const char* kStartSceneMissing = "the start scene could not be loaded: ";
constexpr const char* kViewMissing = "nothing to view at ";
constexpr const char* kNoRenderer = "no renderer in this build: running headless";

}  // namespace

App::App(AppOptions options, std::function<void()> registerGameComponents)
    : options_(std::move(options)), registerGameComponents_(std::move(registerGameComponents)) {
  current = this;
}

App::~App() {
  Shutdown();
  if (current == this) current = nullptr;
}

App* App::Current() { return current; }

bool App::Boot() {
  AppFolders::Set(AppFolders::Discover(options_.dataDir));
  const AppFolders& folders = AppFolders::Get();
  Settings::Get().Load(folders.packagedData / "settings.json", folders.writableData / "settings.json",
                       options_.settings);
  Preferences::Get().Open(folders.writableData);
  if (options_.seed) Random::Seed(*options_.seed);
  Clock::Main().Reset();
  Resources::Get().SetRoot(folders.resources);

  RegisterEngineComponents();
  if (registerGameComponents_) registerGameComponents_();

  if (!options_.headless) {
    // Without a renderer the game still runs, frame by frame at the pace of
    // the real clock, so that a player's run takes as long as the song.
    Log::Info(kNoRenderer);
    options_.headless = true;
    paceToRealTime_ = true;
  }
  booted_ = true;
  if (options_.view) {
    World::Get().ReplaceScenes("View");
    if (Resources::Get().Instantiate(*options_.view) == nullptr) {
      Log::Error(kViewMissing + *options_.view);
      return false;
    }
    return true;
  }
  if (!Resources::Get().LoadScene(options_.startScene)) {
    Log::Error(kStartSceneMissing + options_.startScene);
    return false;
  }
  return true;
}

void App::RunFrame(double realSeconds) {
  Clock& clock = Clock::Main();
  World& world = World::Get();
  clock.Advance(realSeconds);

  // The fixed-update channel catches up on the game time that elapsed, in
  // steps of kFixedStep, before this frame's update sees the new state.
  fixedAccumulator_ += clock.DeltaTime();
  while (fixedAccumulator_ >= kFixedStep) {
    fixedAccumulator_ -= kFixedStep;
    world.RunFixedUpdate();
  }

  // 3. Update: components (the game's frame-update hub among them) see this
  //    frame's input and finished transfers.
  world.RunUpdate();

  // 4. Tweens, then timers: they move what the update just decided, and a
  //    timer that fires this frame sees the tweened state.
  TweenManager::Get().Step(clock.DeltaTime(), clock.UnscaledDeltaTime());
  TimerService::Get().Step(clock.DeltaTime(), clock.UnscaledDeltaTime());

  // 5. Late update: follows everything that moved this frame (the camera).
  world.RunLateUpdate();

  // 7. Delayed destroys that came due, then free what was destroyed this
  //    frame: nothing on the stack refers to it any more.
  world.RunDelayedDestroys(clock.Time());
  world.FreeDestroyed();
}

bool App::TimeIsUp() const {
  // Half a frame of tolerance so that 180 frames of 1/60 s are exactly 3 s.
  return options_.seconds && Clock::Main().Time() + 0.5 * FrameSeconds() * Clock::Main().TimeScale() >= *options_.seconds;
}

int App::Run() {
  if (!booted_ && !Boot()) return 1;
  interrupted = 0;
  auto previous = std::signal(SIGINT, OnInterrupt);
  auto next = std::chrono::steady_clock::now();
  while (!quit_ && !interrupted && !TimeIsUp()) {
    RunFrame(FrameSeconds());
    if (paceToRealTime_) {
      next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(FrameSeconds()));
      std::this_thread::sleep_until(next);
    }
  }
  std::signal(SIGINT, previous);
  std::printf("%s\n", SummaryLine().c_str());
  std::fflush(stdout);
  return 0;
}

void App::SetPaused(bool paused) { World::Get().NotifyApplicationPause(paused); }

void App::Shutdown() {
  if (shutDown_ || !booted_) return;
  shutDown_ = true;
  World::Get().Clear();
}

std::string App::SummaryLine() const {
  char line[128];
  std::snprintf(line, sizeof line, "summary frames=%llu seconds=%.3f errors=%d",
                static_cast<unsigned long long>(Clock::Main().FrameCount()), Clock::Main().Time(), Log::ErrorCount());
  return line;
}

}  // namespace engine
