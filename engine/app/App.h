#pragma once
// The application: owns the engine's services, boots them (folders,
// settings, preferences, random seed, component types, start scene) and runs
// the frame loop.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/Options.h"
#include "engine/app/Services.h"
#include "engine/core/HeapTrim.h"

namespace engine {

class AdPreview;
class FrameLog;
struct FrameChange;

class App {
public:
  /// `registerGameComponents` adds the game's component types to the registry
  /// before the start scene is loaded. The app's services are built here,
  /// with `seams` in place of the platform's own (tests), and answer every
  /// `Get()` until the app is destroyed.
  App(AppOptions options, std::function<void()> registerGameComponents, ServiceSeams seams = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  /// The running app, or nullptr.
  static App* Current();

  /// Sets everything up and loads the start scene (or the `--view` resource).
  /// False when the start scene could not be loaded (logged).
  bool Boot();
  /// One frame that lasted `realSeconds` of real time.
  void RunFrame(double realSeconds);
  /// Runs frames until Quit() or `--seconds` of game time; returns the exit
  /// status. In a browser the page runs the frames, one per display frame,
  /// and Run returns only to the page (never to its caller).
  int Run();
  /// One frame of Run() and the wait after it: in a window, until the next
  /// frame is due, or, while the app is in the background or nothing on
  /// screen has changed for a moment, until an event arrives or
  /// kIdleWakeSeconds pass (those frames advance the clock by the real time
  /// that passed, at most kIdleWakeSeconds).
  void Step();
  /// Ends Run() after the current frame.
  void Quit() { quit_ = true; }
  /// Ends Run() after the current frame with exit status 1: what the run was
  /// asked to do cannot be done (logged by the caller).
  void QuitFailed() {
    failed_ = true;
    quit_ = true;
  }
  bool QuitRequested() const { return quit_; }
  /// Tells components that the application went to the background or came back.
  void SetPaused(bool paused);
  /// Destroys every scene and its components (the app is done).
  void Shutdown();

  const AppOptions& Options() const { return options_; }
  /// The game's seams the app was built with (once; nullptr after, or when none).
  std::shared_ptr<void> TakeGameSeams() { return std::move(gameSeams_); }
  /// Seconds one frame of the virtual clock lasts (1 / fps).
  double FrameSeconds() const { return 1.0 / options_.fps; }
  /// Whether `--seconds` of game time have run.
  bool TimeIsUp() const;
  /// "summary frames=<n> seconds=<s.sss> errors=<n>" followed by the game's figures.
  std::string SummaryLine() const;
  /// The game's figures for the summary line (" song=1009 landings=212 …",
  /// each with a leading space), asked for when the line is printed.
  void SetSummaryFigures(std::function<std::string()> figures) { summaryFigures_ = std::move(figures); }
  /// With `--screenshot` and neither `--seconds` nor `--ad`, the capture is
  /// taken at the first frame from the third on at which this says the
  /// picture is ready (e.g. a song readied by `--song`).
  void SetCaptureReady(std::function<bool()> ready) { captureReady_ = std::move(ready); }

  /// Seconds (steady clock) the last frame spent in game logic: update, tweens,
  /// timers and late update (steps 3 to 5 of RunFrame), for benchmarks.
  double LastLogicSeconds() const { return lastLogicSeconds_; }

  /// Whether the last frame drew (and presented) a new picture.
  bool DrewLastFrame() const { return drewLastFrame_; }

  /// Seconds of game time between two fixed-update calls.
  static constexpr double kFixedStep = 0.02;
  /// In a window, the longest wait for an event while idle (seconds).
  static constexpr double kIdleWakeSeconds = 0.1;
  /// In a window, frames whose only change is on the canvases (a turning disc)
  /// and that come with no touch and no screen flying in are drawn at most this often (per second).
  static constexpr double kSlowMotionFps = 30.0;

private:
  // Taken out of the seams before the services are built from the rest.
  std::shared_ptr<void> gameSeams_;
  // Before everything else it owns, so that it is torn down last, after
  // everything below let go of its services.
  std::unique_ptr<Services> services_;
  AppOptions options_;
  std::function<void()> registerGameComponents_;
  bool quit_ = false;
  bool booted_ = false;
  bool shutDown_ = false;
  bool paceToRealTime_ = false;
  /// A `--screenshot` could not be written: the run ends with status 1.
  bool captureFailed_ = false;
  bool failed_ = false;
  /// Frames wait for running transfers and decoding (headless on the virtual clock).
  bool waitForWork_ = false;
  /// The longest such wait: a transfer is bounded by its own silence limit long before.
  static constexpr double kWorkWaitSeconds = 600.0;
  /// The writable folder whose lock this app took.
  std::filesystem::path lockedFolder_;
  double fixedAccumulator_ = 0.0;
  double lastLogicSeconds_ = 0.0;
  std::unique_ptr<AdPreview> adPreview_;
  std::function<std::string()> summaryFigures_;
  std::function<bool()> captureReady_;
  std::unique_ptr<FrameLog> frameLog_;

  bool ShouldDraw(const FrameChange& change, bool capturing);
  bool Idle() const;
  using SteadyTime = std::chrono::steady_clock::time_point;
  static double SecondsBetween(SteadyTime from, SteadyTime to);
  // The browser calls this once per display frame (AppLoopWeb.cpp).
  static void StepInPage(void* app);
  /// In the background (minimised, hidden, unfocused, or a phone's home screen): nothing is drawn.
  bool background_ = false;
  bool drewLastFrame_ = false;
  /// Frames in a row whose picture did not change.
  int unchangedFrames_ = 0;
  SteadyTime nextFrame_{};
  SteadyTime lastFrameStart_{};
  HeapTrim heapTrim_;
  SteadyTime lastDrawn_{};
  SteadyTime lastTouch_{};
};

}  // namespace engine
