#pragma once
// A table read from a packaged CSV text resource on first use and kept.
// A subclass names the resource through `filePath`.
#include <optional>
#include <string>
#include <vector>

#include "data/csv/CsvDataTools.h"

template <class T>
class CsvBaseMgr {
public:
  virtual ~CsvBaseMgr() = default;

  /// All records in the order of their lines.
  std::vector<T> GetData() {
    Load();
    std::vector<T> out;
    out.reserve(Datas->Size());
    for (const auto& entry : *Datas) out.push_back(entry.second);
    return out;
  }

  /// The record with that id, or nullptr.
  const T* GetSingleData(int _id) {
    Load();
    return Datas->Find(_id);
  }

protected:
  /// Resource path of the table.
  virtual std::string filePath() const = 0;

private:
  void Load() {
    if (!Datas) Datas = CsvDataTools::ReadCsvData<T>(filePath());
  }

  std::optional<OrderedMap<int, T>> Datas;
};
