#pragma once
// Easing curves: how a tween's progress (0 at its start, 1 at its end) maps to
// the share of the way from its start value to its end value.
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InCirc,
  OutCirc,
  InOutCirc,
  OutBounce,
  /// Our own curve for panels that blink into view. The duration is cut into
  /// kFlashSlots equal slots; in the even slots (0, 2, 4, 6) the value follows
  /// in-out-quad, in the odd ones it drops back to the start value (0). The
  /// last slot is a lit one, so the curve reaches 1 at the end without a jump.
  InOutFlash,
};

/// The curve tweens use when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Number of equal slots of Ease::InOutFlash (odd, so that it ends lit).
inline constexpr int kFlashSlots = 7;

/// The eased share (0 at t = 0, 1 at t = 1; out-bounce stays within [0, 1])
/// of progress `t`, which is clamped to [0, 1] first.
float EaseValue(Ease ease, float t);

/// "OutQuad" etc.; for log lines and test names.
std::string_view EaseName(Ease ease);

}  // namespace engine
