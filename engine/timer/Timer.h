#pragma once
// A handle to a one-shot timer of the TimerService. The timer is released when
// it fires or is cancelled; from then on every handle to it reads inactive.
#include <functional>
#include <memory>

namespace engine {

/// Which clock a timer counts: game time (stops while the clock's time scale
/// is 0) or real time.
enum class TimerClock { Game, Real };

namespace detail {
struct TimerState {
  float duration = 0.0f;  // seconds
  double elapsed = 0.0;   // seconds counted so far
  TimerClock clock = TimerClock::Game;
  std::function<void()> onDone;
  std::function<void(float)> onProgress;
  bool over = false;  // fired or cancelled
};
}  // namespace detail

class Timer {
public:
  Timer() = default;
  explicit Timer(std::shared_ptr<detail::TimerState> state) : state_(state) {}

  /// Neither fired nor cancelled.
  bool IsActive() const {
    auto state = state_.lock();
    return state && !state->over;
  }
  explicit operator bool() const { return IsActive(); }
  /// Stops it for good; neither callback runs again. Safe on an ended timer.
  void Cancel() {
    if (auto state = state_.lock()) state->over = true;
  }
  /// Seconds counted so far (0 once released).
  float Elapsed() const {
    auto state = state_.lock();
    return state ? static_cast<float>(state->elapsed) : 0.0f;
  }

private:
  std::weak_ptr<detail::TimerState> state_;
};

}  // namespace engine
