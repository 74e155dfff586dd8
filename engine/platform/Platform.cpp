#include "engine/platform/Platform.h"

namespace engine {

bool IsAndroid() {
#if defined(__ANDROID__)
  return true;
#else
  return false;
#endif
}

}  // namespace engine
