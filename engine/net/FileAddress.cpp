/*
 * Strips the scheme and an accepted host from the address, cuts off the query or fragment, and
 * only then decodes escapes into the returned path.
 */
#include "engine/net/FileAddress.h"

namespace engine {
namespace {

constexpr std::string_view kScheme = "file://";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only `text` is folded to lower case, so `prefix` must already be lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> FileAddressPath(std::string_view address) {
  if (!StartsWithNoCase(address, kScheme)) return std::nullopt;
  std::string_view rest = address.substr(kScheme.size());
  // The host: nothing, or this machine by name or number.
  for (std::string_view host : {"localhost/", "127.0.0.1/"}) {
    if (StartsWithNoCase(rest, host)) {
      // Keeps the slash that ends the host, as it begins the path: "localhost/a" leaves "/a".
      rest.remove_prefix(host.size() - 1);
      break;
    }
  }
  if (rest.empty() || rest.front() != '/') return std::nullopt;
  // Cutting before decoding keeps an escaped "%3F" or "%23" as part of the path.
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::string path;
  path.reserve(rest.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // The bound keeps both digit reads inside `rest`; -1 means no valid escape, so the '%' is
    // copied as is.
    const int high = rest[i] == '%' && i + 2 < rest.size() ? HexValue(rest[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(rest[i + 2]) : -1;
    if (low < 0) {
      path += rest[i];
      continue;
    }
    // "%2F" gives 2 * 16 + 15 = 47, a '/'.
    const char decoded = static_cast<char>(high * 16 + low);
    // A NUL would cut the path short where the file system reads it.
    if (decoded == '\0') return std::nullopt;
    path += decoded;
    i += 2;
  }
  return path;
}

}  // namespace engine
