#pragma once
// A handle to a running tween or sequence. The tween itself belongs to the
// TweenManager (or to the sequence it was added to) and is released when it
// ends or is killed; from then on every handle to it reads inactive and its
// setters do nothing, so keeping a handle is always safe.
//
// Make tweens with the functions of Tweens.h and sequences with
// Sequence::Create(); set them up right after making them (setters return the
// handle for chaining). A tween starts at the next TweenManager step.
#include <functional>
#include <memory>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/tween/Ease.h"

namespace engine {

/// How a looping tween starts its next loop: from its start value again, or
/// running back from where the last loop ended (every odd loop is reversed).
enum class LoopType { Restart, Yoyo };

/// The dispatch point's name in the failure line of a tween callback that
/// throws ("tween callback failed: …").
inline constexpr std::string_view kTweenCallback = "tween callback";

namespace detail {
class TweenCore;  // the timing behind a handle, private to engine/tween
}

class Tween {
public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(core) {}

  /// Not yet ended, killed or stopped because its target was destroyed.
  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }
  /// Active and not paused.
  bool IsPlaying() const;

  /// Easing curve of each loop (default Ease::OutQuad; sequences Ease::Linear).
  Tween& SetEase(Ease ease);
  /// Seconds to wait before the first loop; runs on the tween's own clock.
  Tween& SetDelay(float seconds);
  /// Plays `loops` loops (-1 forever); Yoyo runs every second loop backwards.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// Speed factor of this tween or sequence; 0 freezes it where it is.
  Tween& SetTimeScale(float scale);
  float TimeScale() const;
  /// Runs on real time instead of game time, so the clock's time scale does not slow it.
  Tween& SetUnscaled(bool unscaled = true);
  /// The id TweenManager::KillTweensOf matches (node tweens: the node).
  Tween& SetTarget(const void* target);
  /// Called after every step, once the new value is applied.
  Tween& OnUpdate(std::function<void()> callback);
  /// Called once, at the step in which the last loop ends (not when killed
  /// without completing, nor when its target is destroyed).
  Tween& OnComplete(std::function<void()> callback);

  /// Starts from `value` instead of the target's value when the tween begins,
  /// and applies it now. The type must match the tween's (an error is logged
  /// otherwise), except that a float gives a vector tween (scale, position) a
  /// uniform start (value, value, value).
  Tween& From(float value);
  Tween& From(int value);
  Tween& From(const glm::vec2& value);
  Tween& From(const glm::vec3& value);

  /// Stops advancing; the value stays where it is.
  void Pause();
  /// Resumes a paused tween.
  void Play();
  /// Ends it now. With `complete` its end value is applied and on-complete runs
  /// first (a forever loop ends where its current loop would).
  void Kill(bool complete = false);

  /// Seconds of one loop.
  float Duration() const;
  /// Seconds since it started, its delay included (on its own clock).
  float Elapsed() const;

  /// For the library itself.
  std::shared_ptr<detail::TweenCore> Core() const { return core_.lock(); }

protected:
  std::weak_ptr<detail::TweenCore> core_;
};

}  // namespace engine
