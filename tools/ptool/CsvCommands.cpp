/*
 * Runs a chart CSV through one of two readers and prints the records as JSON lines, followed by
 * the messages the reader logged. The same text is then checked a second time, cell by cell, to
 * find the position of the first mismatch. Output is printed before any of these failures is
 * thrown, so a bad file still shows what the reader made of it.
 */
#include <cstdio>
#include <stdexcept>

#include "Commands.h"
#include "SheetCsv.h"
#include "data/csv/CSVConvertManager.h"
#include "data/csv/CsvCell.h"
#include "data/csv/CsvDataTools.h"
#include "data/record/RecordJson.h"
#include "data/record/SongConfig.h"
#include "engine/core/Log.h"

namespace {
constexpr const char* kUsage = "usage: ptool csv <convert|tools> SongConfig <file>";

std::string At(std::size_t line, std::size_t column, const std::string& what) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
}

/// The first place where `text` is not a chart sheet of T (header naming T's
/// fields in order, then one cell per field on every line), or empty. Line
/// and column count from 1, the header being line 1.
template <class T>
std::string FirstProblem(std::string_view text, bool trimText, bool skipEmptyLines) {
  // Works on the raw text independently of the reader's result. Header cells are compared first,
  // and the data lines are visited only if the header matched.
  std::vector<std::string> lines = SplitFileLines(text);
  if (lines.empty()) return At(1, 1, "the file has no header line");
  std::vector<std::string> header = SplitCells(lines[0]);
  std::string problem;
  std::size_t column = 0;
  ForEachField<T>([&](const auto& field) {
    // The callback cannot stop ForEachField, so it returns early for the remaining fields once a
    // problem is held; that keeps the first one.
    if (!problem.empty()) return;
    // Only missing columns are reported; header cells beyond the last field are not looked at.
    if (column >= header.size()) {
      problem = At(1, column + 1, "the header has no column for the field \"" + std::string(field.name) + "\"");
    } else if (TrimCell(header[column]) != field.name) {
      problem = At(1, column + 1, "the header names \"" + std::string(TrimCell(header[column])) + "\" where the field \"" +
                                      std::string(field.name) + "\" belongs");
    }
    ++column;
  });
  for (std::size_t i = 1; i < lines.size() && problem.empty(); ++i) {
    if (skipEmptyLines && lines[i].empty()) continue;
    std::vector<std::string> cells = SplitCells(lines[i]);
    // A scratch record: the stored values are discarded, and only whether StoreCell throws
    // matters.
    T record{};
    column = 0;
    ForEachField<T>([&](const auto& field) {
      using M = typename std::remove_cvref_t<decltype(field)>::Member;
      if (!problem.empty()) return;
      if (column >= cells.size()) {
        problem = At(i + 1, column + 1, "the line has no cell for the field \"" + std::string(field.name) + "\"");
        return;
      }
      try {
        StoreCell(cells[column], field.Of(record), trimText, FieldTypeName<M>());
      } catch (const CsvFormatError& failure) {
        problem = At(i + 1, column + 1, failure.what());
      }
      ++column;
    });
  }
  return problem;
}
}  // namespace

void CsvCommand(const Args& args) {
  // The size test comes first, so the indexed reads after it stay in range.
  if (args.size() != 3 || (args[0] != "convert" && args[0] != "tools") || args[1] != "SongConfig") {
    throw std::runtime_error(kUsage);
  }
  const std::string& file = args[2];
  const bool convert = args[0] == "convert";
  const std::string text = ReadWholeFile(file);
  // The readers' messages are printed after the records, not interleaved on stderr.
  engine::CaptureSink messages;
  engine::Log::SetConsoleEnabled(false);
  OrderedMap<int, SongConfig> records;
  std::string failure;
  // An exception is kept as text instead of leaving the function, so the console is switched back
  // on and the captured messages still get printed. In that case records stays empty.
  try {
    records = convert ? CSVConvertManager::ReadCSVLines<SongConfig>(SplitFileLines(text), file)
                      : CsvDataTools::ReadCsvText<SongConfig>(text, file);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  engine::Log::SetConsoleEnabled(true);
  std::string out;
  for (const auto& [id, record] : records) out += RecordToJson(record).dump() + "\n";
  for (const engine::LogLine& line : messages.Lines()) {
    out += (line.level == engine::LogLevel::Error ? "error: " : "info: ") + line.text + "\n";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  // The readers go on past a cell that does not fit; the command does not succeed.
  std::string problem = FirstProblem<SongConfig>(text, !convert, !convert);
  // The problem with a line and column goes first, then the reader's exception, then its first
  // logged error, so the most precise message is the one shown.
  if (!problem.empty()) throw std::runtime_error(file + ": " + problem);
  if (!failure.empty()) throw std::runtime_error(file + ": " + failure);
  if (!messages.Errors().empty()) throw std::runtime_error(file + ": " + messages.Errors().front());
}
