#pragma once
// Owns every running tween and sequence and advances them once per frame.
//
// Order within one Step (fixed, so that game flow driven by completions is
// reproducible): tweens are advanced in the order they were made (a sequence
// counts as made when Sequence::Create ran). Each tween applies its value,
// then runs its on-update, then, if its last loop ended, its on-complete,
// before the next tween is advanced; a sequence runs its children's callbacks
// (see Sequence.h) before its own. Tweens made during a Step, in callbacks or
// elsewhere, wait for the next Step; tweens that ended or were killed are
// released at the end of the Step (or of the next one, if killed between steps).
#include <cstddef>
#include <memory>

#include "engine/tween/Tween.h"

namespace engine {

class Services;

class TweenManager {
public:
  static TweenManager& Get();

  /// Advances every tween: game-time tweens by `deltaSeconds` (already scaled
  /// by the clock's time scale), real-time ones by `unscaledDeltaSeconds`.
  /// Called by the frame loop once per frame, before the timers.
  void Step(float deltaSeconds, float unscaledDeltaSeconds);

  /// Kills every top-level tween and sequence whose target is `target` (node
  /// tweens target their node; others what SetTarget gave). Children of a
  /// sequence are not matched. With `complete` each one completes first.
  /// Returns how many were killed.
  int KillTweensOf(const void* target, bool complete = false);
  /// Kills everything (scene teardown, tests).
  void KillAll(bool complete = false);

  /// Top-level tweens and sequences that have neither ended nor been killed.
  std::size_t ActiveCount() const;
  /// Those of them that will end by themselves (every loop count but forever):
  /// while there are any, something on screen is still on its way.
  std::size_t EndingCount() const;

  /// Registers a new tween; it starts at the next Step. For the library itself.
  void Add(std::shared_ptr<detail::TweenCore> tween);

private:
  // Owned by the app's services, which build and tear it down in their order.
  friend class Services;
  TweenManager();
  ~TweenManager();
  struct Lists;  // the tweens, in engine/tween only
  std::unique_ptr<Lists> lists_;
};

}  // namespace engine
