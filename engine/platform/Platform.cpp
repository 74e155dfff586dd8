/*
 * Answers from the services' override when set, even to false, otherwise from the compile-time
 * target.
 */
#include "engine/platform/Platform.h"

#include "engine/platform/PlatformServices.h"

namespace engine {

bool IsAndroid() {
  if (const std::optional<bool>& android = PlatformServices::Get().android) return *android;
#if defined(__ANDROID__)
  return true;
#else
  return false;
#endif
}

}  // namespace engine
