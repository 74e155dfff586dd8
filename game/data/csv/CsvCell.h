#pragma once
// Cell conversion shared by the two CSV readers: a cell goes into a record
// field by the field's type. Ints and floats allow white space around them;
// any other field takes the cell text, which only a string field can hold.
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

/// A cell whose text is not a value of its field's type.
class CsvFormatError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// `text` without the white space (tab, line feed, vertical tab, form feed,
/// carriage return, space) at either end.
std::string_view TrimCell(std::string_view text);

/// An optional sign and decimal digits, white space around them allowed;
/// nothing when the text is not such a number or does not fit 64 bits.
std::optional<int64_t> ParseCellInt(std::string_view text);
/// A decimal number with "." as decimal point and an optional exponent, white
/// space around it allowed; nothing otherwise (also when out of range).
std::optional<double> ParseCellFloat(std::string_view text);

/// The id of a line: its first cell as an int32. Throws CsvFormatError.
int ParseCellId(std::string_view text);

/// `text` split at every ","; empty cells count.
std::vector<std::string> SplitCells(std::string_view text);

/// Splits file text at "\n", "\r\n" or "\r", keeping empty lines; a final line
/// break ends the last line rather than starting an empty one. A leading
/// UTF-8 byte-order mark is dropped.
std::vector<std::string> SplitFileLines(std::string_view text);
/// Splits resource text at "\n" only and drops empty parts (a "\r" before the
/// "\n" stays on the line). A leading UTF-8 byte-order mark is dropped.
std::vector<std::string> SplitResourceLines(std::string_view text);

/// Stores `cell` into `value` by its type; throws CsvFormatError (with the
/// failure's text) when it does not fit. `trimText` trims a string cell.
template <class M>
void StoreCell(std::string_view cell, M& value, bool trimText, const char* typeName) {
  auto fail = [&] {
    throw CsvFormatError("FormatException: the text \"" + std::string(cell) + "\" is not a value of type " + typeName);
  };
  if constexpr (std::is_integral_v<M> && !std::is_same_v<M, bool>) {
    auto v = ParseCellInt(cell);
    if (!v || *v < static_cast<int64_t>(std::numeric_limits<M>::min()) ||
        *v > static_cast<int64_t>(std::numeric_limits<M>::max())) {
      fail();
    }
    value = static_cast<M>(*v);
  } else if constexpr (std::is_floating_point_v<M>) {
    auto v = ParseCellFloat(cell);
    if (!v) fail();
    if constexpr (std::is_same_v<M, float>) {
      if (*v > std::numeric_limits<float>::max() || *v < -std::numeric_limits<float>::max()) fail();
    }
    value = static_cast<M>(*v);
  } else if constexpr (std::is_same_v<M, std::string>) {
    value = std::string(trimText ? TrimCell(cell) : cell);
  } else {
    fail();
  }
}
