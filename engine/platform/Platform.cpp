#include "engine/platform/Platform.h"

namespace engine {
namespace {

std::optional<bool>& StandIn() {
  static std::optional<bool> android;
  return android;
}

}  // namespace

bool IsAndroid() {
  if (StandIn()) return *StandIn();
#if defined(__ANDROID__)
  return true;
#else
  return false;
#endif
}

void StandInForAndroid(std::optional<bool> android) { StandIn() = android; }

}  // namespace engine
