#pragma once
// std::to_chars and std::from_chars for float and double, where the standard
// library has them, and the same results from the C library's formatting
// where it does not (the browser runtime's library has only the integer
// ones). Texts are the shortest that read back as the same value, in fixed
// or scientific form, whichever is shorter, as std::to_chars writes them.
#include <charconv>
#include <system_error>
#include <type_traits>

namespace engine {

namespace portable {
std::to_chars_result ToChars(char* first, char* last, double value);
std::to_chars_result ToChars(char* first, char* last, float value);
/// No leading white space, '+' or hexadecimal, as std::from_chars.
std::from_chars_result FromChars(const char* first, const char* last, double& value);
std::from_chars_result FromChars(const char* first, const char* last, float& value);
}  // namespace portable

template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, value);
#else
  if constexpr (std::is_floating_point_v<T>) return portable::ToChars(first, last, value);
  else return std::to_chars(first, last, value);
#endif
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value);
#else
  if constexpr (std::is_floating_point_v<T>) return portable::FromChars(first, last, value);
  else return std::from_chars(first, last, value);
#endif
}

}  // namespace engine
