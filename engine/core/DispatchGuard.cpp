/*
 * Joins the point, the separator and the text in one buffer reserved up front, then logs it as an
 * error.
 */
#include "engine/core/DispatchGuard.h"

#include "engine/core/Log.h"

namespace engine {

void LogDispatchFailure(std::string_view point, std::string_view what) {
  std::string line;
  line.reserve(point.size() + kDispatchFailed.size() + what.size());
  line.append(point).append(kDispatchFailed).append(what);
  Log::Error(line);
}

}  // namespace engine
