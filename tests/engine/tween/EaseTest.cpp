/*
 * Checks the easing curves, which turn progress from 0 to 1 into an eased value. One parameterised
 * test runs over a table and checks both ends, two inner points and the clamping for each curve.
 * The flashing curve jumps between slots, so it gets a test of its own.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Ease;
using engine::EaseValue;

// One curve with its expected values at progress 0.5 and 0.25. Both are needed: the linear curve
// and several InOut curves all give 0.5 at the half, while at the quarter InOutQuad gives 2 *
// 0.0625 = 0.125 and InOutCubic 4 * 0.015625 = 0.0625.
struct CurveCase {
  Ease ease;
  float atHalf;
  float atQuarter;
};

// Reference values worked out by hand from each curve's formula.
const CurveCase kCurves[] = {
    {Ease::Linear, 0.5f, 0.25f},
    {Ease::InQuad, 0.25f, 0.0625f},
    {Ease::OutQuad, 0.75f, 0.4375f},
    {Ease::InOutQuad, 0.5f, 0.125f},
    {Ease::InCubic, 0.125f, 0.015625f},
    {Ease::OutCubic, 0.875f, 0.578125f},
    {Ease::InOutCubic, 0.5f, 0.0625f},
    {Ease::InQuart, 0.0625f, 0.00390625f},
    {Ease::OutQuart, 0.9375f, 0.68359375f},
    {Ease::InOutQuart, 0.5f, 0.03125f},
    {Ease::InCirc, 1.0f - std::sqrt(0.75f), 1.0f - std::sqrt(0.9375f)},
    {Ease::OutCirc, std::sqrt(0.75f), std::sqrt(0.4375f)},
    {Ease::InOutCirc, 0.5f, 0.5f * (1.0f - std::sqrt(0.75f))},
    {Ease::OutBounce, 0.765625f, 0.47265625f},
    // 0.5 and 0.25 fall in the dark slots 3 and 1 of seven.
    {Ease::InOutFlash, 0.0f, 0.0f},
};

class EaseEachCurve : public testing::TestWithParam<CurveCase> {};

TEST_P(EaseEachCurve, StartsAtZeroEndsAtOneAndPassesItsReferencePoints) {
  const CurveCase& c = GetParam();
  EXPECT_FLOAT_EQ(EaseValue(c.ease, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(EaseValue(c.ease, 1.0f), 1.0f);
  EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.atHalf, 1e-5f);
  EXPECT_NEAR(EaseValue(c.ease, 0.25f), c.atQuarter, 1e-5f);
  // Progress outside [0, 1] is clamped, never extrapolated.
  EXPECT_FLOAT_EQ(EaseValue(c.ease, -0.5f), 0.0f);
  EXPECT_FLOAT_EQ(EaseValue(c.ease, 1.5f), 1.0f);
}

// The curve's name becomes part of the test's name, so names must be unique and made of characters
// gtest accepts.
INSTANTIATE_TEST_SUITE_P(Curves, EaseEachCurve, testing::ValuesIn(kCurves),
                         [](const auto& info) { return std::string(engine::EaseName(info.param.ease)); });

TEST(Ease, FlashFollowsInOutQuadInLitSlotsAndDropsToZeroInDarkOnes) {
  for (int slot = 0; slot < engine::kFlashSlots; ++slot) {
    // The middle of a slot keeps clear of its edges, where rounding could pick the neighbour. With
    // seven slots, slot 0 gives t = 0.0714, is lit and expects 2 * t * t = 0.0102.
    const float t = (slot + 0.5f) / engine::kFlashSlots;
    const float expected = slot % 2 == 0 ? EaseValue(Ease::InOutQuad, t) : 0.0f;
    EXPECT_FLOAT_EQ(EaseValue(Ease::InOutFlash, t), expected) << "slot " << slot;
  }
  // The last slot is lit, so the curve closes in on 1 without a jump.
  EXPECT_NEAR(EaseValue(Ease::InOutFlash, 0.999f), 1.0f, 1e-3f);
}

}  // namespace
