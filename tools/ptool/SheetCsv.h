#pragma once
// A workbook sheet exported as CSV: a header row of field names, then one row
// per record, an array field spanning as many columns as its ArraySize.
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/csv/CsvCell.h"
#include "data/record/RecordFields.h"

/// Columns that field `field` spans in the sheet.
template <class F>
int SheetColumns(const F& field) {
  return IsRecordArray<typename F::Member>::value ? std::max(field.ArraySize, 1) : 1;
}

/// Checks the header row against T's fields; throws naming the first mismatch.
void CheckHeaderCell(std::string_view cell, std::string_view fieldName, std::size_t column);
/// The data lines of a sheet (header first), blank lines dropped.
std::vector<std::string> SheetLines(std::string_view text);
[[noreturn]] void SheetError(std::size_t line, std::size_t column, const std::string& what);

/// Every row of the sheet as a record; throws std::runtime_error with the line
/// and column of the first cell that does not fit.
template <class T>
std::vector<T> ReadSheet(std::string_view text) {
  std::vector<std::string> lines = SheetLines(text);
  if (lines.empty()) throw std::runtime_error("the sheet has no header row");
  std::size_t columns = 0;
  ForEachField<T>([&](const auto& field) { columns += static_cast<std::size_t>(SheetColumns(field)); });
  std::vector<std::string> header = SplitCells(lines[0]);
  if (header.size() != columns) {
    SheetError(1, header.size(), "the header has " + std::to_string(header.size()) + " columns, " + T::kTypeName +
                                     " needs " + std::to_string(columns));
  }
  std::size_t column = 0;
  ForEachField<T>([&](const auto& field) {
    for (int k = 0; k < SheetColumns(field); ++k, ++column) CheckHeaderCell(header[column], field.name, column);
  });
  std::vector<T> rows;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> cells = SplitCells(lines[i]);
    if (cells.size() != columns) {
      SheetError(i + 1, cells.size(), "the row has " + std::to_string(cells.size()) + " cells, expected " +
                                          std::to_string(columns));
    }
    T record{};
    column = 0;
    ForEachField<T>([&](const auto& field) {
      using M = typename std::remove_cvref_t<decltype(field)>::Member;
      try {
        if constexpr (IsRecordArray<M>::value) {
          using E = typename IsRecordArray<M>::Element;
          std::vector<E> values;
          std::size_t used = static_cast<std::size_t>(SheetColumns(field));
          // Trailing empty cells are unused slots of the array.
          while (used > 0 && TrimCell(cells[column + used - 1]).empty()) --used;
          for (std::size_t k = 0; k < used; ++k) {
            E value{};
            StoreCell(cells[column + k], value, true, FieldTypeName<E>());
            values.push_back(std::move(value));
          }
          field.Of(record) = std::move(values);
          column += static_cast<std::size_t>(SheetColumns(field));
        } else {
          StoreCell(cells[column], field.Of(record), true, FieldTypeName<M>());
          ++column;
        }
      } catch (const CsvFormatError& failure) {
        SheetError(i + 1, column + 1, failure.what());
      }
    });
    rows.push_back(std::move(record));
  }
  return rows;
}
