/*
 * Cuts CSV text into lines, lines into cells and cells into numbers, keeping no state between
 * calls. The readers split the whole text first, then each line with SplitCells, then take the id
 * from the first cell; StoreCell sends number fields through ParseCellInt or ParseCellFloat. Those
 * two answer bad text with an empty optional, while ParseCellId turns the same answer into an
 * exception.
 */
#include "data/csv/CsvCell.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr const char* kIdNotInt = "FormatException: the id cell is not an integer: ";

// The range from tab to carriage return covers the five control characters 9 to 13. Bytes of
// multi-byte UTF-8 characters never match, so trimming cannot cut into one.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view DropBom(std::string_view text) {
  // substr clamps its length, so text shorter than three bytes just compares unequal and comes
  // back whole.
  return text.substr(0, kBom.size()) == kBom ? text.substr(kBom.size()) : text;
}

}  // namespace

std::string_view TrimCell(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<int64_t> ParseCellInt(std::string_view text) {
  text = TrimCell(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  uint64_t magnitude = 0;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    // Tests before multiplying, so the sum never passes 2^63 = 9223372036854775808. With magnitude
    // 922337203685477580 a next digit 8 gives a limit of 922337203685477580 and passes; a 9 lowers
    // the limit by one and is refused.
    if (magnitude > (static_cast<uint64_t>(INT64_MAX) + 1 - static_cast<uint64_t>(c - '0')) / 10) return std::nullopt;
    magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
  }
  // 2^63 itself is allowed only with a minus sign, as INT64_MIN has no positive counterpart.
  if (!negative && magnitude > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
  // Negating while still unsigned avoids signed overflow for INT64_MIN.
  return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

std::optional<double> ParseCellFloat(std::string_view text) {
  text = TrimCell(text);
  // Check the shape first: sign, digits with at most one ".", at least one
  // digit, then an optional exponent. This rules out "inf", "nan" and hex.
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  // "5." and ".5" pass with one digit each; "." and "-" end here.
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  std::string copy(text);
  errno = 0;
  char* end = nullptr;
  double value = std::strtod(copy.c_str(), &end);
  // "1e999" has a valid shape but overflows to infinity, so it is refused here.
  if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

int ParseCellId(std::string_view text) {
  auto v = ParseCellInt(text);
  // 2147483648 fits 64 bits and parses, yet is one above the int32 range and throws.
  if (!v || *v < INT32_MIN || *v > INT32_MAX) throw CsvFormatError(kIdNotInt + std::string(text));
  return static_cast<int>(*v);
}

std::vector<std::string> SplitCells(std::string_view text) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (std::size_t comma; (comma = text.find(',', start)) != std::string_view::npos; start = comma + 1) {
    cells.emplace_back(text.substr(start, comma - start));
  }
  // Runs even when no comma was found, so the result has at least one cell and callers may read
  // cells[0] of an empty line. "1,,a," gives "1", "", "a" and "".
  cells.emplace_back(text.substr(start));
  return cells;
}

std::vector<std::string> SplitFileLines(std::string_view text) {
  text = DropBom(text);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.emplace_back(text.substr(start, i - start));
    // Steps over the second half of "\r\n", which would otherwise count as an extra empty line.
    // "a\r\n\nb" gives "a", "" and "b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::vector<std::string> SplitResourceLines(std::string_view text) {
  text = DropBom(text);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) lines.emplace_back(text.substr(start, end - start));
    // When no "\n" is left, end is the text size, so start passes it and the loop ends, for empty
    // text too.
    start = end + 1;
  }
  return lines;
}
