/*
 * Turns the stored audio offset into whole milliseconds within the engine's limits, and into the
 * text the screens show.
 */
#include "screens/calibration/AudioOffset.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Settings.h"

namespace audio_offset {

int Clamped(double milliseconds) {
  // NaN and infinity become 0, since neither has a whole number to round to.
  if (!std::isfinite(milliseconds)) return 0;
  return static_cast<int>(std::lround(
      std::clamp(milliseconds, engine::AudioSystem::kMinOffsetMs, engine::AudioSystem::kMaxOffsetMs)));
}

int InUseMs() { return Clamped(engine::Settings::Get().Number(engine::AudioSystem::kOffsetSetting, 0.0)); }

std::string Format(int milliseconds) {
  if (milliseconds == 0) return "0 ms";
  return (milliseconds > 0 ? "+" : "") + std::to_string(milliseconds) + " ms";
}

}  // namespace audio_offset
