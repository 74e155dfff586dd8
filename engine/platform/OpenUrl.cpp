/*
 * Checks an address's scheme, then hands it to the services' opener if one is set, otherwise to
 * the platform's own.
 */
#include "engine/platform/OpenUrl.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/SystemOpenUrl.h"

namespace engine {
namespace {

constexpr const char* kRefused = " (not an address the game opens)";

}  // namespace

bool IsOpenableUrl(const std::string& address) {
  std::string lower = address;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // A control byte anywhere, such as a line break, refuses the address even after a good scheme.
  if (std::any_of(address.begin(), address.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; })) return false;
  for (const char* scheme : {"http://", "https://", "market://", "mailto:"}) {
    const std::string prefix = scheme;
    if (lower.size() > prefix.size() && lower.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

bool OpenUrl(const std::string& address) {
  if (!IsOpenableUrl(address)) {
    Log::Error(kOpenUrlFailed + address + kRefused);
    return false;
  }
  // This opener's result is returned as it is; a false from it is not logged here.
  if (const auto& opener = PlatformServices::Get().urlOpener) return opener(address);
  if (std::string reason; !SystemOpenUrl(address, reason)) {
    Log::Error(kOpenUrlFailed + address + " (" + reason + ")");
    return false;
  }
  return true;
}

}  // namespace engine
