/*
 * Converts instants to local wall-clock seconds, and compares a stored timestamp with the present
 * on that same scale.
 */
#include "data/profile/ProfileTime.h"

#include <time.h>

#include <cstdint>

namespace {

/// The local wall-clock reading of `instant`, as seconds on a zone-free calendar.
int64_t LocalWallSeconds(std::time_t instant) {
  std::tm local{};
  localtime_r(&instant, &local);
  // timegm reads the local fields as if they were UTC, so the zone offset stays in: instant 0 at
  // UTC+2 gives 7200.
  return static_cast<int64_t>(timegm(&local));
}

}  // namespace

int ToTimestamp() { return ToTimestamp(std::time(nullptr)); }

int ToTimestamp(std::time_t nowUtc) {
  return static_cast<int>(LocalWallSeconds(nowUtc) - LocalWallSeconds(0));
}

bool IsNewDay(int recordTime) { return IsNewDay(recordTime, std::time(nullptr)); }

bool IsNewDay(int recordTime, std::time_t nowUtc) {
  // Undoes the subtraction in ToTimestamp; gmtime_r then splits the wall-clock seconds without
  // applying the zone again.
  std::time_t recordWall = static_cast<std::time_t>(LocalWallSeconds(0) + recordTime);
  std::tm r{};
  gmtime_r(&recordWall, &r);
  std::time_t nowWall = static_cast<std::time_t>(LocalWallSeconds(nowUtc));
  std::tm n{};
  gmtime_r(&nowWall, &n);
  if (r.tm_year < n.tm_year) return true;
  if (r.tm_mon < n.tm_mon) return true;
  return r.tm_mday < n.tm_mday;
}
