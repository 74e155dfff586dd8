/*
 * Turns floats and doubles into the shortest text that reads back as the same value, and parses
 * such text, with only the C library's formatting and reading. Writing goes through Shortest,
 * which tries growing digit counts and asks ReadBack whether each is enough; reading goes through
 * Parse, which first turns away forms that strtod would accept. The calls share no state of their
 * own and report through the returned pointer and error code.
 */
#include "engine/core/FloatChars.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine::portable {
namespace {

// Reads at T's own precision: "1e-01" equals 0.1f through strtof but not through strtod, which
// would cost a float digits it does not need.
template <class T>
T ReadBack(const char* text) {
  if constexpr (std::is_same_v<T, float>) return std::strtof(text, nullptr);
  else return std::strtod(text, nullptr);
}

template <class T>
std::to_chars_result Shortest(char* first, char* last, T value) {
  std::string text;
  // signbit also sees the sign of -0.0, which compares equal to 0, so that value becomes "-0".
  if (std::signbit(value)) text = "-";
  if (std::isnan(value)) {
    text += "nan";
  } else if (std::isinf(value)) {
    text += "inf";
  } else if (value == 0) {
    text += "0";
  } else {
    // The fewest significant digits that read back as the value.
    constexpr int kMaxDigits = std::is_same_v<T, float> ? 9 : 17;
    char scientific[48];
    int digits = 1;
    for (; digits < kMaxDigits; ++digits) {
      std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
      if (ReadBack<T>(scientific) == value) break;
    }
    // Printed again because the loop can reach kMaxDigits without printing that many, and without
    // the sign, which text already holds.
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(std::fabs(value)));
    // "d.ddde±XX": the digits and the exponent.
    const char* e = std::strchr(scientific, 'e');
    std::string mantissa;
    for (const char* c = scientific; c != e; ++c) {
      if (*c != '.') mantissa += *c;
    }
    const int exponent = std::atoi(e + 1);
    std::string fixed;
    if (exponent >= 0) {
      if (exponent + 1 >= digits) {
        // A whole number is written with its exact digits, as long as the
        // shortest digits padded with zeros would be.
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
        fixed = whole;
      } else {
        // 1234.5 is "1.2345e+03": exponent 3 puts the point after four of the digits 12345.
        fixed = mantissa.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                mantissa.substr(static_cast<std::size_t>(exponent + 1));
      }
    } else {
      fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    }
    const std::string sci = scientific;
    // A tie goes to the fixed form: 0.001 stays "0.001" against "1e-03", while 100000 becomes
    // "1e+05".
    text += fixed.size() <= sci.size() ? fixed : sci;
  }
  if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
  // strtod needs a terminating null, which the caller's range may lack; positions in the copy are
  // mapped back onto that range.
  const std::string text(first, last);
  const char* start = text.c_str();
  const char* digits = start + (text.starts_with('-') ? 1 : 0);
  const bool refused = text.empty() || *digits == '\0' || std::isspace(static_cast<unsigned char>(*digits)) ||
                       *digits == '+' || *digits == '-';
  if (refused) return {first, std::errc::invalid_argument};
  // No hexadecimal: "0x10" is the number 0 followed by other text.
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    value = text.starts_with('-') ? T(-0.0) : T(0.0);
    return {first + (digits - start) + 1, std::errc()};
  }
  char* end = nullptr;
  errno = 0;
  const T parsed = std::is_same_v<T, float> ? static_cast<T>(std::strtof(start, &end)) : static_cast<T>(std::strtod(start, &end));
  if (end == start) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - start);
  // The number's end is still reported, but value keeps what it held before the call.
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = parsed;
  return {stop, std::errc()};
}

}  // namespace

std::to_chars_result ToChars(char* first, char* last, double value) { return Shortest(first, last, value); }
std::to_chars_result ToChars(char* first, char* last, float value) { return Shortest(first, last, value); }
std::from_chars_result FromChars(const char* first, const char* last, double& value) { return Parse(first, last, value); }
std::from_chars_result FromChars(const char* first, const char* last, float& value) { return Parse(first, last, value); }

}  // namespace engine::portable
