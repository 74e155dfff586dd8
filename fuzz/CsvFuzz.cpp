// Both CSV readers over any text, as a file and as a resource. They fail only
// with a typed parse error; cell mismatches are logged and skipped. The chart
// packer's reading either rejects the text with its file and line or yields a
// chart whose ids count up and whose times never go back, and that chart
// survives the chart asset's text unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "authoring/chart/ChartFiles.h"
#include "data/chart/SongConfigAsset.h"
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
  try {
    SongConfigArr chart = ReadChartText(text, "1.csv");
    if (chart.ConfigArr.empty()) __builtin_trap();
    for (std::size_t i = 0; i < chart.ConfigArr.size(); ++i) {
      if (chart.ConfigArr[i].id != static_cast<int>(i) + 1) __builtin_trap();
      if (i > 0 && chart.ConfigArr[i].time < chart.ConfigArr[i - 1].time) __builtin_trap();
    }
    auto back = ReadSongConfigAsset(WriteSongConfigAsset({chart}));
    if (!back || back->size() != 1 || back->front().ConfigArr.size() != chart.ConfigArr.size()) __builtin_trap();
    for (std::size_t i = 0; i < chart.ConfigArr.size(); ++i) {
      const SongConfig& a = chart.ConfigArr[i];
      const SongConfig& b = back->front().ConfigArr[i];
      if (a.time != b.time || a.posx != b.posx || a.type != b.type || a.other != b.other) __builtin_trap();
    }
  } catch (const ChartFileError&) {
  }
  return 0;
}
