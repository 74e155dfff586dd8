/*
 * Checks with hand-made times how a device's callbacks become a heard position, and how that
 * position is kept from running backwards. No audio device is involved, so the expected values
 * follow by arithmetic.
 */
#include "engine/audio/PlaybackClock.h"

#include <gtest/gtest.h>

namespace {

TEST(PlaybackClock, HearsTheDeviceLaterByLatencyAndOffset) {
  engine::PlaybackClock clock;
  clock.Reset(1000, -0.5);  // a negative latency counts as none
  EXPECT_FALSE(clock.HeardFrame(1.0).has_value()) << "nothing is heard before the first callback";
  clock.OnCallback(10.0, 0, 100);
  EXPECT_DOUBLE_EQ(*clock.HeardFrame(10.25), 250.0);
  clock.Reset(1000, 0.1);
  clock.SetOffset(0.05);
  clock.OnCallback(10.0, 0, 100);
  EXPECT_DOUBLE_EQ(clock.Delay(), 0.15);
  // 0.25 s after the callback the device is at frame 250; the delay of 0.15 s at 1000 frames per
  // second takes off 150.
  EXPECT_DOUBLE_EQ(*clock.HeardFrame(10.25), 100.0);
  EXPECT_DOUBLE_EQ(clock.MaxAhead(), 100.0);
  // A listener ahead of the device may be extrapolated that much further.
  clock.SetOffset(-0.2);
  EXPECT_DOUBLE_EQ(clock.MaxAhead(), 300.0);
}

TEST(PlaybackClock, APositionNeverGoesBackWithinAPlayNorBeforeItsJump) {
  struct Step {
    const char* name;
    std::uint32_t generation;
    double jump, raw, expected;
  };
  const Step steps[] = {
      {"first reading", 1, 10.0, 12.0, 12.0},
      {"a reading that falls back keeps the last", 1, 10.0, 11.0, 12.0},
      {"a reading before the jump reads the jump", 2, 50.0, 40.0, 50.0},
      {"a seek back starts afresh", 3, 5.0, 6.0, 6.0},
      {"and rises again", 3, 5.0, 7.5, 7.5},
  };
  // One object runs through all steps, so their order matters: the second expects the 12.0 kept
  // from the first, and a new generation drops it.
  engine::MonotonicPosition position;
  for (const Step& step : steps) {
    EXPECT_DOUBLE_EQ(position.Next(step.generation, step.jump, step.raw), step.expected) << step.name;
  }
}

}  // namespace
