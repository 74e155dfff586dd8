#pragma once
// Private to engine/platform. The platform's own opener of an address
// (OpenUrlSdl.cpp, OpenUrlWeb.cpp).
#include <string>

namespace engine {

/// Opens `address` (already checked by IsOpenableUrl). False with `reason`
/// set when the platform refused it.
bool SystemOpenUrl(const std::string& address, std::string& reason);

}  // namespace engine
