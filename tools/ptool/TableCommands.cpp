/*
 * Builds a binary table file from a CSV sheet, or prints such a file as one line of JSON per
 * record. The sheet name selects the record type: WithSheet hands VisitSheet a templated lambda
 * that takes a type tag, so each command is written once for all record types. Wrong arguments,
 * unknown sheets and unreadable contents leave as exceptions.
 */
#include <cstdio>
#include <stdexcept>

#include "Commands.h"
#include "SheetCsv.h"
#include "data/record/RecordJson.h"
#include "data/record/TableFile.h"
#include "data/record/TableSheets.h"

namespace {

constexpr const char* kUsage = "usage: ptool table build <sheet> <in.csv> <out.bytes> | ptool table dump <sheet> <in.bytes>";

template <class Run>
void WithSheet(const std::string& sheet, Run run) {
  if (!VisitSheet(sheet, run)) {
    throw std::runtime_error("no table has the sheet \"" + sheet + "\" (song, player, scene, color, scenecolor, shop)");
  }
}

// Runs `read`, naming `file` in any failure it throws.
template <class Read>
auto InFile(const std::string& file, Read read) {
  try {
    return read();
  } catch (const std::exception& failure) {
    const std::string what = failure.what();
    // A message that already starts with the file name passes through unchanged, so the name does
    // not appear twice.
    if (what.rfind(file + ": ", 0) == 0) throw;
    throw std::runtime_error(file + ": " + what);
  }
}

}  // namespace

void TableCommand(const Args& args) {
  if (args.size() == 4 && args[0] == "build") {
    WithSheet(args[1], [&]<class T>(std::type_identity<T>) {
      std::vector<T> rows = InFile(args[2], [&] { return ReadSheet<T>(ReadWholeFile(args[2])); });
      std::vector<uint8_t> bytes = WriteTable(rows);
      // Reached only after the whole sheet was read and encoded, so a bad CSV leaves an existing
      // output file untouched.
      WriteWholeFile(args[3], std::string(bytes.begin(), bytes.end()));
    });
  } else if (args.size() == 3 && args[0] == "dump") {
    WithSheet(args[1], [&]<class T>(std::type_identity<T>) {
      std::string bytes = ReadWholeFile(args[2]);
      TableMap<T> table = InFile(args[2], [&] {
        return ReadTable<T>(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
      });
      std::string out;
      for (const auto& [key, record] : table) out += RecordToJson(record).dump() + "\n";
      std::fwrite(out.data(), 1, out.size(), stdout);
    });
  } else {
    throw std::runtime_error(kUsage);
  }
}
