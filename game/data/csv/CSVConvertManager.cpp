#include "data/csv/CSVConvertManager.h"

std::vector<std::string> CSVConvertManager::GetDataArr(const std::string& _path) {
  return SplitResourceLines(ReadCsvResource(_path));
}

std::vector<std::string> CSVConvertManager::GetFileDataArr(const std::string& _filePath) {
  return SplitFileLines(ReadCsvFile(_filePath));
}

std::string CSVConvertManager::MismatchText(std::string_view typeName, std::size_t line, std::string_view cell,
                                            std::string_view path) {
  std::string text = kFieldMismatch;
  auto put = [&](std::string_view slot, std::string_view value) {
    if (auto at = text.find(slot); at != std::string::npos) text.replace(at, slot.size(), value);
  };
  // Fill from the last slot back so that a value holding "{n}" is never re-read as a slot.
  put("{3}", path);
  put("{2}", cell);
  put("{1}", std::to_string(line));
  put("{0}", typeName);
  return text;
}
