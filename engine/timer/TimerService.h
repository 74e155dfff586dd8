#pragma once
// One-shot timers. Each step a running timer counts the seconds of its clock,
// calls its progress callback with the seconds elapsed so far (at most its
// duration), and when the duration is reached calls its completion callback
// and is released. Timers are stepped in the order they were started; a timer
// started during a step (in a callback) starts counting at the next step. A
// timer of zero or negative duration fires at the next step.
//
// An exception thrown by a callback is logged ("timer callback failed: "
// followed by its text) and ends that timer's callbacks for the step; the
// other timers go on.
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/timer/Timer.h"

namespace engine {

/// The dispatch point's name in its failure line ("timer callback failed: …").
inline constexpr std::string_view kTimerCallback = "timer callback";

class Services;

class TimerService {
public:
  static TimerService& Get();

  /// Starts a timer of `seconds` on `clock`. `onDone` runs once when it is due;
  /// `onProgress` (optional) runs every step with the seconds elapsed.
  Timer Start(float seconds, std::function<void()> onDone, std::function<void(float)> onProgress = {},
              TimerClock clock = TimerClock::Game);

  /// Counts game-time timers by `deltaSeconds` (scaled by the clock's time
  /// scale) and real-time timers by `unscaledDeltaSeconds`. Called by the frame
  /// loop once per frame, after the tweens.
  void Step(float deltaSeconds, float unscaledDeltaSeconds);

  /// Cancels every timer (scene teardown, tests).
  void CancelAll();
  /// Timers neither fired nor cancelled.
  std::size_t ActiveCount() const;

private:
  // Owned by the app's services, which build and tear it down in their order.
  friend class Services;
  TimerService() = default;

  std::vector<std::shared_ptr<detail::TimerState>> timers_;
  std::vector<std::shared_ptr<detail::TimerState>> started_;  // during a Step
  bool stepping_ = false;
};

}  // namespace engine
