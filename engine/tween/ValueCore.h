#pragma once
// Private to engine/tween. A tween from a start value to an end value of one type. The start value is
// read from the target when the tween begins (after its delay), unless a From
// value was given, which is applied at once.
#include <cmath>

#include <glm/glm.hpp>

#include "engine/tween/TweenCore.h"

namespace engine::detail {

inline float Lerp(float from, float to, float share) { return from + (to - from) * share; }
inline int Lerp(int from, int to, float share) {
  return static_cast<int>(std::lround(static_cast<double>(from) + (static_cast<double>(to) - from) * share));
}
inline glm::vec2 Lerp(const glm::vec2& from, const glm::vec2& to, float share) { return from + (to - from) * share; }
inline glm::vec3 Lerp(const glm::vec3& from, const glm::vec3& to, float share) { return from + (to - from) * share; }

template <class T>
class ValueCore : public TweenCore {
public:
  T from{};
  T to{};
  bool fromGiven = false;

  /// Fixes the start value and applies it now.
  void SetFrom(const T& value) {
    from = value;
    fromGiven = true;
    callbacksFailed_ = false;
    Write(value);
  }

protected:
  /// The target's current value.
  virtual T Read() const = 0;
  /// Sets the target's value (a value tween calls its per-step callback).
  virtual void Write(const T& value) = 0;

  void Begin() override {
    if (!fromGiven) from = Read();
  }
  void Apply(double position, long long) override { Write(Lerp(from, to, Share(position))); }
};

}  // namespace engine::detail
