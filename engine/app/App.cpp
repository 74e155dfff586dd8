#include "engine/app/App.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/ads/AdPreview.h"
#include "engine/ads/MobileAds.h"
#include "engine/app/FrameLog.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/AppFolders.h"
#include "engine/core/FolderLock.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/net/WebRequests.h"
#include "engine/render/Capture.h"
#include "engine/render/Graphics.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/timer/TimerService.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiFrame.h"
#include "engine/ui/Viewer.h"

namespace engine {
namespace {

App* current = nullptr;
constexpr const char* kStartSceneMissing = "the start scene could not be loaded: ";
constexpr const char* kViewMissing = "nothing to view at ";
constexpr const char* kNoRenderer = "no renderer available: running headless";
constexpr const char* kNoRendererForCapture = "no renderer available for the screen capture: ";
// Frames drawn before a `--screenshot` of a view is taken, so layout and first tweens have settled.
constexpr std::uint64_t kScreenshotFrame = 3;
// A capture waits at most this many frames more for opening animations to end.
constexpr std::uint64_t kScreenshotSettleFrames = 120;
// A window whose picture has not changed for this long waits for events between frames.
constexpr double kIdleAfterSeconds = 0.2;
// After the last touch, frames are drawn at the full rate for this long (a
// scroll list's glide, a button's answer).
constexpr double kTouchFullRateSeconds = 1.0;

}  // namespace

double App::SecondsBetween(SteadyTime from, SteadyTime to) { return std::chrono::duration<double>(to - from).count(); }

App::App(AppOptions options, std::function<void()> registerGameComponents, ServiceSeams seams)
    : gameSeams_(std::move(seams.game)),
      services_(std::make_unique<Services>(std::move(seams))),
      options_(std::move(options)),
      registerGameComponents_(std::move(registerGameComponents)) {
  current = this;
}

App::~App() {
  Shutdown();
  if (!lockedFolder_.empty()) FolderLock::Release(lockedFolder_);
  if (current == this) current = nullptr;
}

App* App::Current() { return current; }

bool App::Boot() {
  AppFolders::Set(AppFolders::Discover(options_.dataDir));
  const AppFolders& folders = AppFolders::Get();
  // Two games on one folder would each write the profile over the other's.
  if (std::string locked; !FolderLock::Take(folders.writableData, locked)) {
    Log::Error(locked);
    return false;
  }
  lockedFolder_ = folders.writableData;
  Settings::Get().Load(folders.packagedData / "settings.json", folders.writableData / "settings.json",
                       options_.settings);
  Preferences::Get().Open(folders.writableData);
  if (options_.seed) Random::Seed(*options_.seed);
  Clock::Main().Reset();
  Resources::Get().SetRoot(folders.resources);

  RegisterEngineComponents();
  if (registerGameComponents_) registerGameComponents_();

  // A headless run with no end follows the real clock, so that it neither
  // spins a core nor races through the song. An autoplayed song ends by
  // itself on its results, so it runs as fast as the processor allows.
  const bool endsByItself = options_.seconds || options_.screenshot || (options_.autoplay && options_.song);
  paceToRealTime_ = options_.headless && !endsByItself;
  if (!options_.headless || options_.screenshot) {
    // A window, or offscreen rendering when only a capture is wanted; a window's frames follow the real clock.
    GraphicsOptions graphics;
    graphics.offscreen = options_.headless || options_.screenshot.has_value();
    if (graphics.offscreen) {
      // Offscreen frames are drawn at the design resolution, so a capture has one pixel per design pixel.
      graphics.width = 720;
      graphics.height = 1560;
    }
    if (Graphics::Get().Open(graphics)) {
      paceToRealTime_ = !graphics.offscreen;
    } else if (options_.screenshot) {
      Log::Error(kNoRendererForCapture + options_.screenshot->string());
      return false;
    } else {
      // Without a renderer the game still runs, frame by frame at the pace of
      // the real clock, so that a player's run takes as long as the song.
      Log::Info(kNoRenderer);
      options_.headless = true;
      paceToRealTime_ = true;
    }
  }
  // A window gets the real audio device; headless and capture-only runs keep
  // the virtual one, which plays exactly as fast as the virtual clock advances.
  if (!options_.headless && !options_.screenshot) AudioSystem::Get().StartDevice();
  if (options_.frameLog) frameLog_ = std::make_unique<FrameLog>(*options_.frameLog);
  booted_ = true;
  if (options_.view) {
    World::Get().ReplaceScenes("View");
    if (PrepareForViewing(Resources::Get().Instantiate(*options_.view)) == nullptr) {
      Log::Error(kViewMissing + *options_.view);
      return false;
    }
    return true;
  }
  if (!Resources::Get().LoadScene(options_.startScene)) {
    Log::Error(kStartSceneMissing + options_.startScene);
    return false;
  }
  if (options_.ad) {
    if (std::optional<AdFormat> kind = AdPreview::KindFromName(*options_.ad)) adPreview_ = std::make_unique<AdPreview>(*kind);
  }
  return true;
}

void App::RunFrame(double realSeconds) {
  Clock& clock = Clock::Main();
  World& world = World::Get();
  clock.Advance(realSeconds);
  lastFrameStart_ = std::chrono::steady_clock::now();
  if (frameLog_) frameLog_->BeginFrame(clock.FrameCount());

  // 1. Platform events (and scripted ones) become this frame's input state.
  Input& input = Input::Get();
  input.BeginFrame();
  if (!input.PollPlatformEvents()) Quit();
  if (std::optional<bool> paused = input.TakePauseChange()) SetPaused(*paused);
  if (input.PointerHeld() || input.UiPointerDown() || input.UiPointerUp() || input.TouchCount() > 0) {
    lastTouch_ = lastFrameStart_;
  }
  // A full-screen ad takes every touch: only its own UI sees the pointer.
  input.SetCovered(MobileAds::CoversScreen());
  // 2. UI pointer dispatch: buttons, listeners, scroll areas and sliders react
  //    before the update sees the frame.
  DispatchUiPointerEvents();

  // Transfers advance without blocking; their handlers (the game's request
  // queue answers) run here, on the main thread, before the update. A run on
  // the virtual clock waits for them first, so that each is answered on a
  // frame the clock fixes, not on whichever frame the network allowed.
  if (waitForWork_) WebRequests::Get().WaitForTransfers(kWorkWaitSeconds);
  WebRequests::Get().Poll();

  // Ads: the network counts its showing ad down and answers loads; their
  // events reach the game here, on the main thread, before the update.
  MobileAds::Update(clock.UnscaledDeltaTime());
  if (adPreview_) adPreview_->Update(clock.UnscaledDeltaTime());

  // Audio: decoded clips are handed to their requesters, and the virtual
  // device plays this frame's worth, so the song clock read by the update is current.
  if (waitForWork_) AudioSystem::Get().Decoder().DeliverAll(kWorkWaitSeconds);
  AudioSystem::Get().Update(clock.UnscaledDeltaTime());

  // The fixed-update channel catches up on the game time that elapsed, in
  // steps of kFixedStep, before this frame's update sees the new state.
  fixedAccumulator_ += clock.DeltaTime();
  while (fixedAccumulator_ >= kFixedStep) {
    fixedAccumulator_ -= kFixedStep;
    world.RunFixedUpdate();
  }

  // 3. Update: components (the game's frame-update hub among them) see this
  //    frame's input and finished transfers.
  const auto logicStart = std::chrono::steady_clock::now();
  world.RunUpdate();

  // 4. Tweens, then timers: they move what the update just decided, and a
  //    timer that fires this frame sees the tweened state.
  TweenManager::Get().Step(clock.DeltaTime(), clock.UnscaledDeltaTime());
  TimerService::Get().Step(clock.DeltaTime(), clock.UnscaledDeltaTime());

  // 5. Late update: follows everything that moved this frame (the camera).
  world.RunLateUpdate();
  lastLogicSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - logicStart).count();

  // 6. Layout, then render and present only a picture that differs from the
  //    last one shown; a `--screenshot` is taken from this frame's picture.
  bool capturing = false;
  if (options_.screenshot && Graphics::Get().IsOpen()) {
    // With `--ad`, the capture waits until the ad has been on screen a moment;
    // otherwise until the tweens that end by themselves (a screen flying in)
    // have ended, or two seconds have passed, so a capture never shows a
    // screen half-open. Endless hint animations do not hold it back. The
    // game may say when its picture is ready instead (a song readied by `--song`).
    const std::uint64_t frame = clock.FrameCount();
    const bool settled =
        TweenManager::Get().EndingCount() == 0 || frame >= kScreenshotFrame + kScreenshotSettleFrames;
    capturing = options_.seconds ? TimeIsUp()
                : adPreview_     ? frame >= kScreenshotFrame && adPreview_->ReadyForCapture()
                : captureReady_  ? frame >= kScreenshotFrame && captureReady_()
                                 : frame >= kScreenshotFrame && settled;
    if (capturing) {
      std::filesystem::path file = *options_.screenshot;
      if (file.extension() != ".png" || std::filesystem::is_directory(file)) {
        std::error_code ec;
        std::filesystem::create_directories(file, ec);
        file /= CaptureTimestamp() + ".png";
      }
      CaptureScreenTo(file);
    }
  }
  const int failedCaptures = FailedCaptures();
  const FrameChange change = PrepareFrame();
  drewLastFrame_ = ShouldDraw(change, capturing || PendingCaptures() > 0);
  if (drewLastFrame_ || PendingCaptures() > 0) DrawPreparedFrame();
  if (drewLastFrame_) lastDrawn_ = lastFrameStart_;
  unchangedFrames_ = change.Any() ? 0 : unchangedFrames_ + 1;
  if (capturing) {
    captureFailed_ = captureFailed_ || FailedCaptures() > failedCaptures;
    if (!options_.seconds) Quit();
  }

  // 7. Delayed destroys that came due, then free what was destroyed this
  //    frame: nothing on the stack refers to it any more.
  world.RunDelayedDestroys(clock.Time());
  world.FreeDestroyed();
  // 8. An unload of unused assets asked for this frame runs now, when the
  //    objects destroyed during the frame have let go of theirs.
  Resources::Get().RunPendingUnload();
  // 9. Memory freed in the heap's middle by what loaded goes back to the system.
  heapTrim_.Tick(SecondsBetween(SteadyTime{}, lastFrameStart_));
  if (frameLog_) frameLog_->EndFrame(drewLastFrame_ ? Graphics::Get().DrawCalls() : 0);
}

bool App::ShouldDraw(const FrameChange& change, bool capturing) {
  if (capturing) return true;
  if (!change.Any() || background_) return false;
  // Slow motion is a window's economy; offscreen frames (tests, captures) are all drawn.
  if (!paceToRealTime_) return true;
  const bool slowMotion = !change.scene && TweenManager::Get().EndingCount() == 0 &&
                          SecondsBetween(lastTouch_, lastFrameStart_) > kTouchFullRateSeconds;
  return !slowMotion || SecondsBetween(lastDrawn_, lastFrameStart_) >= 1.0 / kSlowMotionFps - 0.25 * FrameSeconds();
}

bool App::Idle() const {
  if (!paceToRealTime_ || !Graphics::Get().IsOpen()) return false;
  const int unchangedForIdle = std::max(2, static_cast<int>(kIdleAfterSeconds * options_.fps));
  return background_ || unchangedFrames_ >= unchangedForIdle;
}

bool App::TimeIsUp() const {
  // Half a frame of tolerance so that 180 frames of 1/60 s are exactly 3 s.
  return options_.seconds && Clock::Main().Time() + 0.5 * FrameSeconds() * Clock::Main().TimeScale() >= *options_.seconds;
}

void App::SetPaused(bool paused) {
  background_ = paused;
  MobileAds::OnApplicationPause(paused);
  World::Get().NotifyApplicationPause(paused);
}

void App::Shutdown() {
  if (shutDown_ || !booted_) return;
  shutDown_ = true;
  adPreview_.reset();
  World::Get().Clear();
  MobileAds::Shutdown();
  // A transfer still in its TLS handshake would read the TLS library's
  // state while the process tears it down.
  WebRequests::Get().StopTransfers();
  AudioSystem::Get().Shutdown();
  Graphics::Get().Close();
}

std::string App::SummaryLine() const {
  char line[128];
  std::snprintf(line, sizeof line, "summary frames=%llu seconds=%.3f errors=%d",
                static_cast<unsigned long long>(Clock::Main().FrameCount()), Clock::Main().Time(), Log::ErrorCount());
  return summaryFigures_ ? line + summaryFigures_() : std::string(line);
}

}  // namespace engine
