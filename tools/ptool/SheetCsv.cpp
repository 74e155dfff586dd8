/*
 * Helpers behind the ReadSheet template: they split the text into non-blank lines, match header
 * cells to field names, and raise errors that carry a position.
 */
#include "SheetCsv.h"

void CheckHeaderCell(std::string_view cell, std::string_view fieldName, std::size_t column) {
  std::string_view name = TrimCell(cell);
  // An array's columns may be numbered ("colorArr1", "colorArr[0]").
  if (name.substr(0, fieldName.size()) != fieldName) {
    // The column arrives counted from 0 and is reported from 1, so index 2 reads as column 3.
    SheetError(1, column + 1, "the header names \"" + std::string(name) + "\" where the field \"" +
                                  std::string(fieldName) + "\" belongs");
  }
}

std::vector<std::string> SheetLines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::string& line : SplitFileLines(text)) {
    // Lines holding only whitespace count as blank too.
    if (!TrimCell(line).empty()) lines.push_back(std::move(line));
  }
  return lines;
}

void SheetError(std::size_t line, std::size_t column, const std::string& what) {
  throw std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what);
}
