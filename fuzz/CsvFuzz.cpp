// Both CSV readers over any text, as a file and as a resource. They fail only
// with a typed parse error; cell mismatches are logged and skipped.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/csv/CSVConvertManager.h"
#include "data/csv/CsvDataTools.h"
#include "data/record/SongConfig.h"
#include "engine/core/Log.h"

namespace {
struct Named {
  int id = 0;
  std::string name;
  static constexpr const char* kTypeName = "Named";
  static constexpr auto Fields() { return std::tuple{KeyColumn("id", &Named::id), Column("name", &Named::name)}; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    CSVConvertManager::ReadCSVLines<SongConfig>(SplitFileLines(text), "fuzz");
  } catch (const CsvFormatError&) {
  }
  try {
    CSVConvertManager::ReadCSVLines<Named>(SplitResourceLines(text), "fuzz");
  } catch (const CsvFormatError&) {
  }
  try {
    CsvDataTools::ReadCsvText<SongConfig>(text, "fuzz");
  } catch (const CsvFormatError&) {
  }
  return 0;
}
