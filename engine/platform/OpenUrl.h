#pragma once
// Opening an address outside the game: a web page in the browser, the store
// page in the store.
#include <functional>
#include <string>

namespace engine {

/// Logged, followed by the address and the reason, when an address cannot be opened.
inline constexpr const char* kOpenUrlFailed = "the address could not be opened: ";

/// Whether `address` is of a kind the game opens: http, https, market or mailto.
/// Anything else (files, scripts, other programs' schemes) is refused.
bool IsOpenableUrl(const std::string& address);

/// Asks the system to open `address`. Returns false (and logs) when the
/// address is refused or the system cannot open it. The opener is the
/// system's unless the engine's services were built with another (tests
/// record addresses instead of starting a browser).
bool OpenUrl(const std::string& address);

}  // namespace engine
