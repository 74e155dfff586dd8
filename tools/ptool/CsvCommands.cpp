#include <cstdio>
#include <stdexcept>

#include "Commands.h"
#include "data/csv/CSVConvertManager.h"
#include "data/csv/CsvDataTools.h"
#include "data/record/RecordJson.h"
#include "data/record/SongConfig.h"
#include "engine/core/Log.h"

namespace {
constexpr const char* kUsage = "usage: ptool csv <convert|tools> SongConfig <file>";
}

void CsvCommand(const Args& args) {
  if (args.size() != 3 || (args[0] != "convert" && args[0] != "tools") || args[1] != "SongConfig") {
    throw std::runtime_error(kUsage);
  }
  // The readers' messages are printed after the records, not interleaved on stderr.
  engine::CaptureSink messages;
  engine::Log::SetConsoleEnabled(false);
  OrderedMap<int, SongConfig> records;
  try {
    records = args[0] == "convert" ? CSVConvertManager::ReadCSVData<SongConfig>(args[2], true)
                                   : CsvDataTools::ReadCsvText<SongConfig>(ReadWholeFile(args[2]), args[2]);
  } catch (...) {
    engine::Log::SetConsoleEnabled(true);
    throw;
  }
  engine::Log::SetConsoleEnabled(true);
  std::string out;
  for (const auto& [id, record] : records) out += RecordToJson(record).dump() + "\n";
  for (const engine::LogLine& line : messages.Lines()) {
    out += (line.level == engine::LogLevel::Error ? "error: " : "info: ") + line.text + "\n";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}
