#pragma once
// Reads a comma-separated packaged text resource into id -> record, filling
// fields by column position. A repeated id is logged and its line skipped (the
// first line wins); the id cell and string cells are trimmed.
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/csv/CsvCell.h"
#include "data/csv/CsvSource.h"
#include "data/record/OrderedMap.h"
#include "data/record/RecordFields.h"
#include "engine/core/Log.h"

class CsvDataTools {
public:
  static constexpr const char* kIdRepeatedHead = "表 ";
  static constexpr const char* kIdRepeatedTail = "第一列数据（ID）重复";

  /// Reads the packaged text resource at `_path`. Throws CsvSourceError when it
  /// is missing and CsvFormatError when a line's id cell is not an integer.
  template <class T>
  static OrderedMap<int, T> ReadCsvData(const std::string& _path) {
    return ReadCsvText<T>(ReadCsvResource(_path), _path);
  }

  /// The reading itself, over a resource's text; `_path` names it in messages.
  template <class T>
  static OrderedMap<int, T> ReadCsvText(std::string_view text, const std::string& _path) {
    OrderedMap<int, T> map;
    for (const auto& entry : ReadCsvToDic(text, _path)) {
      const std::vector<std::string>& cells = entry.second;
      T record{};
      std::size_t i = 0;
      ForEachField<T>([&](const auto& field) {
        using M = typename std::remove_cvref_t<decltype(field)>::Member;
        std::string_view cell = i < cells.size() ? std::string_view(cells[i]) : std::string_view();
        try {
          if (i >= cells.size()) {
            throw CsvFormatError("IndexOutOfRangeException: the line has no cell " + std::to_string(i));
          }
          StoreCell(cell, field.Of(record), true, FieldTypeName<M>());
        } catch (const CsvFormatError& failure) {
          engine::Log::Error(MismatchText(failure.what(), T::kTypeName, FieldTypeName<M>(), field.name, cell, _path));
        }
        ++i;
      });
      map.InsertOrAssign(entry.first, std::move(record));
    }
    return map;
  }

private:
  static OrderedMap<int, std::vector<std::string>> ReadCsvToDic(std::string_view text, const std::string& path);
  static std::string MismatchText(std::string_view failure, std::string_view typeName, std::string_view fieldType,
                                  std::string_view fieldName, std::string_view cell, std::string_view path);
};
