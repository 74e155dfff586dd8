/*
 * Turns the landings, misses included, into a progress percentage from the latest chart time: 45 s
 * of 60 s gives 75.
 */
#include "screens/run/RunTrace.h"

#include <algorithm>
#include <cmath>

int RunTrace::ReachedPercent() const {
  if (completed) return 100;
  if (songSeconds <= 0.0f) return 0;
  float reached = 0.0f;
  for (const Landing& landing : landings) reached = std::max(reached, landing.time);
  const int percent = static_cast<int>(std::floor(100.0f * reached / songSeconds));
  return std::clamp(percent, 0, 99);
}
