/*
 * Walks the JSON tree depth first, editing it in place and noting the pointer of each number it
 * takes out.
 */
#include "engine/core/JsonNumbers.h"

#include <cmath>

namespace engine {
namespace {

bool OutOfRange(const nlohmann::json& value) {
  if (value.is_number_float()) {
    const double number = value.get<double>();
    return !std::isfinite(number) || std::fabs(number) > kMaxAuthoredNumber;
  }
  // Unsigned values also count as integers in this library, so they are tested first:
  // 18446744073709551615 read as signed would be -1 and pass.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() > static_cast<std::uint64_t>(kMaxAuthoredNumber);
  if (value.is_number_integer()) {
    const std::int64_t number = value.get<std::int64_t>();
    return number > static_cast<std::int64_t>(kMaxAuthoredNumber) || number < -static_cast<std::int64_t>(kMaxAuthoredNumber);
  }
  return false;
}

void Walk(nlohmann::json& json, const std::string& pointer, std::vector<std::string>& removed) {
  if (json.is_object()) {
    for (auto it = json.begin(); it != json.end();) {
      const std::string here = pointer + "/" + it.key();
      if (OutOfRange(*it)) {
        removed.push_back(here);
        // Erasing gives the iterator to the next member, so only the other branch steps it.
        it = json.erase(it);
      } else {
        Walk(*it, here, removed);
        ++it;
      }
    }
  } else if (json.is_array()) {
    for (std::size_t i = 0; i < json.size(); ++i) {
      const std::string here = pointer + "/" + std::to_string(i);
      if (OutOfRange(json[i])) {
        removed.push_back(here);
        // Zeroed rather than erased, so that later elements keep their index: [1, 1e300, 3]
        // becomes [1, 0, 3].
        json[i] = 0;
      } else {
        Walk(json[i], here, removed);
      }
    }
  }
}

}  // namespace

std::vector<std::string> RemoveNumbersOutOfRange(nlohmann::json& json) {
  std::vector<std::string> removed;
  Walk(json, "", removed);
  return removed;
}

}  // namespace engine
