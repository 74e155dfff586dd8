#pragma once
// Private to engine/tween. The timing shared by every tween and sequence:
// delay, loops (restart or yoyo), easing, time scale, callbacks, kill. Game
// code never sees this type; it holds Tween and Sequence handles (Tween.h,
// Sequence.h), whose headers only name it.
#include <functional>
#include <memory>

#include "engine/core/DispatchGuard.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
namespace detail {

class TweenCore {
public:
  virtual ~TweenCore() = default;

  // --- settings (set before the first step; a sequence reads a child's
  //     delay, duration and loops when the child is added) -------------------
  float duration = 0.0f;  ///< seconds of one loop
  float delay = 0.0f;     ///< seconds before the first loop
  int loops = 1;          ///< loops to play; -1 forever (0 counts as 1)
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  float timeScale = 1.0f;  ///< 0 freezes it
  bool unscaled = false;   ///< runs on real time, whatever the clock's time scale
  const void* target = nullptr;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;

  // --- state -----------------------------------------------------------------
  bool paused = false;
  bool killed = false;
  bool finished = false;  ///< its last loop has ended
  bool begun = false;     ///< its delay is over and its start values are taken
  bool nested = false;    ///< owned by a sequence instead of the manager

  /// Neither ended nor killed.
  bool Alive() const { return !killed && !finished; }
  /// Length inside a sequence: delay plus every loop (a forever loop counts once).
  double FullLength() const;

  /// Advances a top-level tween by `seconds` of the clock it runs on (its own
  /// time scale is applied here). Does nothing when paused, killed, ended or
  /// frozen (time scale 0), nor when a begun tween gets no time.
  void Advance(double seconds);
  /// Moves to `t` seconds after the tween started (its delay included):
  /// applies the value of that moment, then runs on-update, then on-complete
  /// when the last loop ends there. Before the delay is over the start value
  /// is applied if the tween has begun (a sequence rewinding it).
  void Goto(double t);
  /// Kills it; with `complete` its end value is applied and on-complete runs first.
  void Kill(bool complete);
  /// Seconds since it started, its delay included.
  double Elapsed() const { return elapsed_; }

  /// True once what it animates is gone; it then stops without callbacks.
  virtual bool TargetGone() const { return false; }

protected:
  /// Takes the start values from the target (unless a From value was given).
  virtual void Begin() {}
  /// Applies the state `position` seconds into a loop (0 ≤ position ≤
  /// duration, already reversed on a yoyo's way back) of loop `loop`.
  virtual void Apply(double position, long long loop) = 0;
  /// Eased share of the way at `position` seconds into a loop (1 when the
  /// duration is 0 or less).
  float Share(double position) const;
  /// Runs one callback of this tween. An exception is logged and ends this
  /// tween's callbacks for the current step.
  template <class F>
  void Guarded(F&& callback) {
    if (callbacksFailed_) return;
    if (!GuardDispatch(kTweenCallback, std::forward<F>(callback))) callbacksFailed_ = true;
  }
  void Dispatch(const std::function<void()>& callback) {
    if (callback) Guarded(callback);
  }

  bool callbacksFailed_ = false;

private:
  /// Logs a failed callback (`what` nullptr: not a std::exception) and stops
  /// this tween's callbacks for the step.

  double elapsed_ = 0.0;
};

}  // namespace detail
}  // namespace engine
