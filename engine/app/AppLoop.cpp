// The desktop's frame loop: the app runs its frames itself, sleeping until
// the next one is due, until it quits or is interrupted.
#include "engine/app/App.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/net/WebRequests.h"
#include "engine/render/Graphics.h"

namespace engine {
namespace {

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

}  // namespace

int App::Run() {
  if (!booted_ && !Boot()) return 1;
  interrupted = 0;
  auto previous = std::signal(SIGINT, OnInterrupt);
  auto previousTerm = std::signal(SIGTERM, OnInterrupt);
  nextFrame_ = std::chrono::steady_clock::now();
  // Headless on the virtual clock, the frames wait for transfers and decoding
  // rather than run beside them, so that a seed replays the same run.
  waitForWork_ = options_.headless && !paceToRealTime_;
  while (!quit_ && !interrupted && !TimeIsUp()) Step();
  std::signal(SIGINT, previous);
  std::signal(SIGTERM, previousTerm);
  std::printf("%s\n", SummaryLine().c_str());
  std::fflush(stdout);
  return captureFailed_ || failed_ ? 1 : 0;
}

void App::Step() {
  using Steady = std::chrono::steady_clock;
  if (nextFrame_ == SteadyTime{}) nextFrame_ = Steady::now();
  if (Idle()) {
    // Nothing on screen moves (or nobody sees it): sleep until the player
    // does something or the window comes back, and look again now and then
    // for a timer or a transfer that changes the picture.
    Graphics::Get().WaitForEvent(kIdleWakeSeconds);
    const double elapsed = std::min(SecondsBetween(lastFrameStart_, Steady::now()), kIdleWakeSeconds);
    RunFrame(std::max(elapsed, 0.0));
    nextFrame_ = Steady::now();
    return;
  }
  RunFrame(FrameSeconds());
  // A run that is not paced still follows the real clock while work that
  // takes real time is under way (a song decoding, a transfer), so that its
  // game time does not race past it: time-outs, retries and screens that
  // wait for it keep the proportions they have for a player.
  const bool waitingOnRealTime =
      !waitForWork_ && (AudioSystem::Get().Decoder().Pending() > 0 || WebRequests::Get().Running() > 0);
  if (paceToRealTime_ || waitingOnRealTime) {
    nextFrame_ += std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(FrameSeconds()));
    std::this_thread::sleep_until(nextFrame_);
  } else {
    nextFrame_ = Steady::now();
  }
}

}  // namespace engine
