#pragma once
// Local files are loaded through the same requests as remote ones, by
// "file://" addresses.
#include <string>

inline constexpr const char* kFileScheme = "file://";

/// The path of a "file://" address; any other address unchanged.
inline std::string StripFileScheme(const std::string& address) {
  return address.rfind(kFileScheme, 0) == 0 ? address.substr(std::char_traits<char>::length(kFileScheme)) : address;
}
