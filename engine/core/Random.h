#pragma once
// The game's random numbers: one generator, seeded once (`--seed N` makes a
// run repeatable).
#include <cstdint>

namespace engine {

class Random {
public:
  static void Seed(std::uint32_t seed);
  /// A uniformly random integer with min <= r < maxExclusive; min when the range is empty.
  static int Range(int min, int maxExclusive);
  /// A uniformly random float with min <= r <= max.
  static float Range(float min, float max);
  /// A uniformly random float in [0, 1].
  static float Value();
};

}  // namespace engine
