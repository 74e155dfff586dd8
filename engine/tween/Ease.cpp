/*
 * Turns a tween's linear progress into its eased share. EaseValue clamps the progress and picks a
 * curve; the out curves are the in curves turned around, and most in-out curves are built by InOut
 * from the same in functions, so changing one of those changes its whole family.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The in-out curves run the "in" curve over the first half at double speed and
// its mirror over the second half, meeting at (0.5, 0.5).
float InOut(float t, float (*in)(float)) {
  // With Quad, t = 0.25 gives 0.5 * 0.25 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
  return t < 0.5f ? 0.5f * in(2.0f * t) : 1.0f - 0.5f * in(2.0f - 2.0f * t);
}

float Quad(float t) { return t * t; }
float Cubic(float t) { return t * t * t; }
float Quart(float t) { return t * t * t * t; }
float Circ(float t) { return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t)); }

// Four parabolic arcs of falling height, the classic bouncing-ball curve.
float OutBounce(float t) {
  constexpr float kN = 7.5625f;
  constexpr float kD = 2.75f;
  // The first arc reaches 1 at t = 1 / 2.75, since kN equals kD squared. Each later arc is shifted
  // to its own lowest point, 0.75 for the second, and meets its neighbours at 1, so constants must
  // change together.
  if (t < 1.0f / kD) return kN * t * t;
  if (t < 2.0f / kD) {
    t -= 1.5f / kD;
    return kN * t * t + 0.75f;
  }
  if (t < 2.5f / kD) {
    t -= 2.25f / kD;
    return kN * t * t + 0.9375f;
  }
  t -= 2.625f / kD;
  return kN * t * t + 0.984375f;
}

float Flash(float t) {
  // t = 0.2 falls in slot 1 and gives 0; t = 0.3 falls in slot 2 and gives 0.18. At t = 1 the
  // product is 7, which the minimum brings back to slot 6.
  const int slot = std::min(static_cast<int>(t * kFlashSlots), kFlashSlots - 1);
  return slot % 2 == 0 ? InOut(t, Quad) : 0.0f;
}

}  // namespace

float EaseValue(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return Quad(t);
    case Ease::OutQuad: return 1.0f - Quad(1.0f - t);
    case Ease::InOutQuad: return InOut(t, Quad);
    case Ease::InCubic: return Cubic(t);
    case Ease::OutCubic: return 1.0f - Cubic(1.0f - t);
    case Ease::InOutCubic: return InOut(t, Cubic);
    case Ease::InQuart: return Quart(t);
    case Ease::OutQuart: return 1.0f - Quart(1.0f - t);
    case Ease::InOutQuart: return InOut(t, Quart);
    case Ease::InCirc: return Circ(t);
    case Ease::OutCirc: return 1.0f - Circ(1.0f - t);
    case Ease::InOutCirc: return InOut(t, Circ);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutFlash: return Flash(t);
  }
  // Reached only by a value outside the enum, which is treated as linear.
  return t;
}

std::string_view EaseName(Ease ease) {
  switch (ease) {
    case Ease::Linear: return "Linear";
    case Ease::InQuad: return "InQuad";
    case Ease::OutQuad: return "OutQuad";
    case Ease::InOutQuad: return "InOutQuad";
    case Ease::InCubic: return "InCubic";
    case Ease::OutCubic: return "OutCubic";
    case Ease::InOutCubic: return "InOutCubic";
    case Ease::InQuart: return "InQuart";
    case Ease::OutQuart: return "OutQuart";
    case Ease::InOutQuart: return "InOutQuart";
    case Ease::InCirc: return "InCirc";
    case Ease::OutCirc: return "OutCirc";
    case Ease::InOutCirc: return "InOutCirc";
    case Ease::OutBounce: return "OutBounce";
    case Ease::InOutFlash: return "InOutFlash";
  }
  return "?";
}

}  // namespace engine
