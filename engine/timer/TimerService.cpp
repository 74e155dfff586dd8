#include "engine/timer/TimerService.h"

#include <algorithm>
#include <utility>

#include "engine/core/DispatchGuard.h"
#include "engine/core/ServiceSlot.h"

namespace engine {
namespace {

// Runs one callback; false when it threw (logged).
template <class F>
bool Guarded(F&& callback) {
  return GuardDispatch(kTimerCallback, std::forward<F>(callback));
}

bool Over(const std::shared_ptr<detail::TimerState>& timer) { return timer->over; }

}  // namespace

TimerService& TimerService::Get() {
  if (auto* owner = ServiceSlot<TimerService>::Attached()) return owner->Instance();
  static TimerService service;
  return service;
}

Timer TimerService::Start(float seconds, std::function<void()> onDone, std::function<void(float)> onProgress,
                          TimerClock clock) {
  auto state = std::make_shared<detail::TimerState>();
  state->duration = seconds;
  state->clock = clock;
  state->onDone = std::move(onDone);
  state->onProgress = std::move(onProgress);
  (stepping_ ? started_ : timers_).push_back(state);
  return Timer(state);
}

void TimerService::Step(float deltaSeconds, float unscaledDeltaSeconds) {
  if (stepping_) return;
  stepping_ = true;
  const std::size_t count = timers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A copy: the callbacks below may cancel this timer, which must stay alive meanwhile.
    std::shared_ptr<detail::TimerState> timer = timers_[i];
    if (timer->over) continue;
    timer->elapsed += timer->clock == TimerClock::Real ? unscaledDeltaSeconds : deltaSeconds;
    const bool due = timer->elapsed >= timer->duration;
    const float shown = static_cast<float>(std::min<double>(timer->elapsed, std::max(timer->duration, 0.0f)));
    bool ok = true;
    if (timer->onProgress) ok = Guarded([&] { timer->onProgress(shown); });
    // A progress callback may have cancelled it; otherwise it fires, and is
    // marked ended first so that its completion sees it as ended.
    if (due && !timer->over) {
      timer->over = true;
      if (ok && timer->onDone) Guarded(timer->onDone);
    }
  }
  stepping_ = false;
  std::erase_if(timers_, Over);
  for (auto& timer : started_) {
    if (!timer->over) timers_.push_back(std::move(timer));
  }
  started_.clear();
}

void TimerService::CancelAll() {
  for (auto& timer : timers_) timer->over = true;
  for (auto& timer : started_) timer->over = true;
}

std::size_t TimerService::ActiveCount() const {
  auto active = [](const auto& timer) { return !timer->over; };
  return std::count_if(timers_.begin(), timers_.end(), active) + std::count_if(started_.begin(), started_.end(), active);
}

}  // namespace engine
