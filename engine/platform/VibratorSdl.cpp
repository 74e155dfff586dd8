// The desktop has no vibrator.
#include "engine/platform/Vibrator.h"

namespace engine {

std::shared_ptr<VibratorService> PlatformVibrator() { return nullptr; }

}  // namespace engine
