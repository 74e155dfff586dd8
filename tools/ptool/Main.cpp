// ptool: developer commands over the game's own readers and writers.
//   ptool table build <sheet> <in.csv> <out.bytes>
//   ptool table dump <sheet> <in.bytes>
//   ptool csv <convert|tools> SongConfig <file>
//   ptool profile decode <file>
//   ptool profile encode <json-file> <out-file>
// Options before the command: --settings <file> (instead of the packaged
// settings), --set key=value. Exit status 0 on success, 1 on any error.
#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "Commands.h"
#include "Draw.h"
#include "engine/core/AppFolders.h"
#include "engine/core/Settings.h"

namespace {

constexpr const char* kUsage =
    "usage: ptool [--settings <file>] [--set key=value] <table|csv|profile> ...\n"
    "  table build <sheet> <in.csv> <out.bytes>\n"
    "  table dump <sheet> <in.bytes>\n"
    "  csv <convert|tools> SongConfig <file>\n"
    "  profile decode <file>\n"
    "  profile encode <json-file> <out-file>";

int Run(Args args) {
  std::filesystem::path settingsFile;
  std::map<std::string, std::string> overrides;
  while (args.size() >= 2 && (args[0] == "--settings" || args[0] == "--set")) {
    if (args[0] == "--settings") {
      settingsFile = args[1];
    } else {
      auto eq = args[1].find('=');
      if (eq == std::string::npos) throw std::runtime_error("--set needs key=value");
      overrides[args[1].substr(0, eq)] = args[1].substr(eq + 1);
    }
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) throw std::runtime_error(kUsage);
  engine::AppFolders folders = engine::AppFolders::Discover(std::nullopt);
  if (settingsFile.empty()) settingsFile = folders.packagedData / "settings.json";
  engine::Settings::Get().Load(settingsFile, {}, overrides);

  std::string command = args[0];
  args.erase(args.begin());
  if (command == "table") TableCommand(args);
  else if (command == "csv") CsvCommand(args);
  else if (command == "profile") ProfileCommand(args);
  else if (command == "draw") DrawCommand(args);
  else if (command == "song") SongCommand(args);
  else throw std::runtime_error(kUsage);
  return 0;
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  if (!engine::WriteFileAtomically(path, bytes)) throw std::runtime_error("cannot write " + path);
}

int main(int argc, char** argv) {
  try {
    return Run(Args(argv + 1, argv + argc));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "ptool: %s\n", failure.what());
    return 1;
  }
}
