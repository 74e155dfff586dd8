#pragma once
// Reads a comma-separated table into id -> record, filling fields by column
// position. Stops at the first repeated id; string cells are kept as written.
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/csv/CsvCell.h"
#include "data/csv/CsvSource.h"
#include "data/record/OrderedMap.h"
#include "data/record/RecordFields.h"
#include "engine/core/Log.h"

class CSVConvertManager {
public:
  static constexpr const char* kIdRepeated = "the id is already exist!!";
  /// {0} record type, {1} line number, {2} cell text, {3} path.
  static constexpr const char* kFieldMismatch = "{0}里的字段,行数{1}对应不上值{2}路径为{3}";

  /// Reads the file (`_isFilePath` true) or the packaged text resource at
  /// `_csvPath`. Throws CsvSourceError when it is missing and CsvFormatError
  /// when a line's id cell is not an integer.
  template <class T>
  static OrderedMap<int, T> ReadCSVData(const std::string& _csvPath, bool _isFilePath) {
    return ReadCSVLines<T>(_isFilePath ? GetFileDataArr(_csvPath) : GetDataArr(_csvPath), _csvPath);
  }

  /// The reading itself, over lines already split; `_csvPath` names them in messages.
  template <class T>
  static OrderedMap<int, T> ReadCSVLines(const std::vector<std::string>& lines, const std::string& _csvPath) {
    OrderedMap<int, T> map;
    if (lines.size() < 2) return map;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      std::vector<std::string> cells = SplitCells(lines[i]);
      int id = ParseCellId(cells[0]);
      if (map.Contains(id)) {
        engine::Log::Error(kIdRepeated);
        break;
      }
      T record{};
      std::size_t j = 0;
      ForEachField<T>([&](const auto& field) {
        using M = typename std::remove_cvref_t<decltype(field)>::Member;
        std::string_view cell = j < cells.size() ? std::string_view(cells[j]) : std::string_view();
        try {
          if (j >= cells.size()) throw CsvFormatError("the line has no cell for this field");
          StoreCell(cell, field.Of(record), false, FieldTypeName<M>());
        } catch (const CsvFormatError&) {
          engine::Log::Error(MismatchText(T::kTypeName, i, cell, _csvPath));
        }
        ++j;
      });
      map.InsertOrAssign(id, std::move(record));
    }
    return map;
  }

  /// The lines of a packaged text resource.
  static std::vector<std::string> GetDataArr(const std::string& _path);

private:
  static std::vector<std::string> GetFileDataArr(const std::string& _filePath);
  static std::string MismatchText(std::string_view typeName, std::size_t line, std::string_view cell,
                                  std::string_view path);
};
