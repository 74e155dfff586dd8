/*
 * Converts a player profile between its stored form and readable JSON, in either direction. Both
 * directions pass through a UserData record, so the output is written from the record's fields and
 * is not a copy of the input text. Failures in conversion are rethrown with the input file's name
 * in front.
 */
#include <cstdio>
#include <stdexcept>

#include "Commands.h"
#include "data/profile/JsonDataTool.h"
#include "data/profile/UserData.h"

namespace {
constexpr const char* kUsage = "usage: ptool profile decode <file> | ptool profile encode <json-file> <out-file>";
}

void ProfileCommand(const Args& args) {
  if (args.size() == 2 && args[0] == "decode") {
    std::string stored = ReadWholeFile(args[1]);
    // Tested before decoding, so an oversized file is refused without being parsed.
    if (stored.size() > JsonDataTool::kMaxStoredBytes) throw std::runtime_error(args[1] + ": the profile file is larger than 1 MiB");
    UserData profile;
    try {
      profile = JsonDataTool::FromStoredText<UserData>(stored);
    } catch (const std::exception& failure) {
      throw std::runtime_error(args[1] + ": " + failure.what());
    }
    std::string out = RecordToJson(profile).dump(4) + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
  } else if (args.size() == 3 && args[0] == "encode") {
    std::string text = ReadWholeFile(args[1]);
    UserData profile;
    try {
      // The parser's messages give the line and column.
      RecordFromJson(nlohmann::ordered_json::parse(text), profile);
    } catch (const std::exception& failure) {
      throw std::runtime_error(args[1] + ": " + failure.what());
    }
    // Reached only after the JSON has parsed and filled the record, so bad input leaves the output
    // file untouched. The byte order mark is put in front here, separately from ToStoredText's
    // result.
    WriteWholeFile(args[2], JsonDataTool::kUtf8Bom + JsonDataTool::ToStoredText(profile));
  } else {
    throw std::runtime_error(kUsage);
  }
}
