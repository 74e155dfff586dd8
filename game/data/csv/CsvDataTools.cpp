/*
 * Builds the id-to-cells table that ReadCsvText fills records from, and the log text for a cell
 * that does not fit its field. A repeated id costs only its own line, but a bad id throws out of
 * ReadCsvToDic and ends the whole read.
 */
#include "data/csv/CsvDataTools.h"

namespace {
// The parts of the mismatch message, in the order they are joined.
constexpr const char* kFailureHead = "报错信息: ";
constexpr const char* kFailureArrow = "  --》 \r\n  ";
constexpr const char* kFieldOf = "  里的字段 ：";
constexpr const char* kValueMismatch = "类型  对应不上值 ";
constexpr const char* kPathHead = "路径";
}  // namespace

OrderedMap<int, std::vector<std::string>> CsvDataTools::ReadCsvToDic(std::string_view text, const std::string& path) {
  OrderedMap<int, std::vector<std::string>> map;
  std::vector<std::string> lines = SplitResourceLines(text);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> cells = SplitCells(lines[i]);
    int id = ParseCellId(TrimCell(cells[0]));
    if (map.Contains(id)) {
      engine::Log::Error(std::string(kIdRepeatedHead) + path + kIdRepeatedTail);
      continue;
    }
    // The id cell stays at index 0, so the record's first field is filled from it.
    map.InsertOrAssign(id, std::move(cells));
  }
  return map;
}

std::string CsvDataTools::MismatchText(std::string_view failure, std::string_view typeName,
                                       std::string_view fieldType, std::string_view fieldName,
                                       std::string_view cell, std::string_view path) {
  std::string text = kFailureHead;
  text.append(failure).append(kFailureArrow).append(typeName).append(kFieldOf);
  text.append(fieldType).append(" ").append(fieldName).append(kValueMismatch);
  text.append(cell).append(kPathHead).append(path);
  return text;
}
