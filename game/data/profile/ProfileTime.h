#pragma once
// The profile's timestamps: seconds from the local date and time that matches
// 1970-01-01 00:00:00 UTC in the device's time zone to the current local date
// and time.
#include <ctime>

/// The current timestamp, truncated to whole seconds.
int ToTimestamp();
/// The timestamp of the instant `nowUtc` (seconds since the Unix epoch).
int ToTimestamp(std::time_t nowUtc);

/// Whether the day of `recordTime` comes before today: its year is less, or
/// else its month is less, or else its day of the month is less (applied one
/// after another, not as a comparison of whole dates).
bool IsNewDay(int recordTime);
/// The same with "now" being the instant `nowUtc`.
bool IsNewDay(int recordTime, std::time_t nowUtc);
