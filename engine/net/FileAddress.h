#pragma once
// Private to engine/net. The local path a "file://" address names, read the
// way curl reads one on the desktop, so that both platforms open the same file
// for the same address.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// curl's text for a "file://" address that names no local path.
inline constexpr const char* kBadFileAddress = "URL using bad/illegal format or missing URL";

/// The path of `address` ("file://" + an optional host + an absolute path):
/// the host must be empty, "localhost" or "127.0.0.1"; a query ("?...") or
/// fragment ("#...") is not part of the path; %XX escapes are decoded (a '%'
/// not followed by two hex digits stays as it is, and '+' is not a space).
/// Nothing when the address names no local path: another host, no path, an
/// escaped NUL, or no "file://" at all.
std::optional<std::string> FileAddressPath(std::string_view address);

}  // namespace engine
