// ptool: developer commands over the game's own readers and writers (the
// usage text below lists them). Options before the command: --settings <file>
// (instead of the packaged settings), --set key=value. Exit status 0 on
// success, 1 on any error, with a message naming the file (and, for text
// inputs, the line and column) where the input is bad.
#include <cstdio>
#include <exception>
#include <map>
#include <stdexcept>

#include "Commands.h"
#include "Draw.h"
#include "engine/core/AppFolders.h"
#include "engine/core/FolderLock.h"
#include "engine/core/FileRead.h"
#include "engine/core/Settings.h"
#include "engine/core/SettingsSchema.h"

namespace {

constexpr const char* kUsage =
    "usage: ptool [--settings <file>] [--set key=value] <command> ...\n"
    "  table build <sheet> <in.csv> <out.bytes>   a table file from a sheet (song, player, scene, color, scenecolor, shop)\n"
    "  table dump <sheet> <in.bytes>              a table file's records, one JSON line each\n"
    "  csv <convert|tools> SongConfig <file>      a chart CSV through one of the game's two CSV readers\n"
    "  profile decode <file>                      a stored profile as JSON\n"
    "  profile encode <json-file> <out-file>      JSON as a stored profile\n"
    "  song fetch <id> [--data-dir DIR] [--set key=value ...]   one song as the game gets it\n"
    "  draw [--offscreen] [--frames N]            the drawing board (Space writes 1.png)\n"
    "  chart pack <out-asset> [<chart.csv|folder>...]   the chart asset from checked chart files\n"
    "  chart generate [--songs DIR] [--out DIR] [--data-dir DIR]   raw charts of a folder of MP3 files\n"
    "  chart style <raw.csv> (--truth FILE | --beats FILE.mp3) --out <id>.csv [--level L]   a raw chart made playable\n"
    "  chart check <chart.csv> --truth FILE [--beside <chart.csv>]   a chart's gaps, density, level figures, onsets hit\n"
    "  --help                                     this text";
// Inputs are read whole; none of them is anywhere near this.
constexpr std::uintmax_t kMaxInputBytes = 64 * 1024 * 1024;

int Run(Args args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    std::printf("%s\n", kUsage);
    return 0;
  }
  std::filesystem::path settingsFile;
  std::map<std::string, std::string> overrides;
  while (args.size() >= 2 && (args[0] == "--settings" || args[0] == "--set")) {
    if (args[0] == "--settings") {
      settingsFile = args[1];
      // A settings file asked for by name must be there and readable.
      ReadWholeFile(settingsFile.string());
    } else {
      auto eq = args[1].find('=');
      if (eq == std::string::npos || eq == 0) throw std::runtime_error("--set needs key=value, got \"" + args[1] + "\"");
      const std::string key = args[1].substr(0, eq), value = args[1].substr(eq + 1);
      std::string problem;
      if (const engine::SettingRule* rule = engine::FindSetting(key); rule && !engine::ParseSettingText(*rule, value, problem)) {
        throw std::runtime_error("--set " + key + (rule->secret ? "" : "=" + value) + ": expected " + problem);
      }
      overrides[key] = value;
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
  else if (command == "chart") ChartCommand(args);
  else throw std::runtime_error(kUsage);
  return 0;
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  engine::FileRead read = engine::ReadFileChecked(path, kMaxInputBytes);
  if (read.Missing()) throw std::runtime_error(path + ": no such file");
  if (read.Failed()) throw std::runtime_error(path + ": " + read.reason);
  return std::move(read.bytes);
}

void LockGameFolderOf(const std::filesystem::path& file) {
  // A game running on that folder would write its own state over this file, or read it half-made.
  const std::filesystem::path absolute = std::filesystem::absolute(file).lexically_normal();
  for (std::filesystem::path folder = absolute.parent_path(); !folder.empty(); folder = folder.parent_path()) {
    if (engine::FolderLock::IsGameFolder(folder)) {
      std::string error;
      if (!engine::FolderLock::Take(folder, error)) throw std::runtime_error(error);
      return;
    }
    if (folder == folder.root_path()) return;
  }
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  LockGameFolderOf(path);
  if (std::string reason; !engine::WriteFileAtomically(path, bytes, reason)) {
    throw std::runtime_error("cannot write " + path + ": " + reason);
  }
}

int main(int argc, char** argv) {
  try {
    return Run(Args(argv + 1, argv + argc));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "ptool: %s\n", failure.what());
    return 1;
  }
}
