// The game started on a writable folder whose files a player or the disk broke:
// each case gives its error line naming the file, the run goes on to its end,
// and the broken file is left as it was (a file read and found corrupt is kept
// aside whole).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "support/GameHarness.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

enum class Breakage { Folder, Unreadable, Empty, Oversized, RandomBytes, WrongTypes };

struct Case {
  const char* file;
  Breakage breakage;
  /// Text every error line of the case holds ("$" stands for the file's path).
  const char* reason;
  int errors;
  /// The broken file is read and found corrupt: it is kept as "<file>.bad".
  bool keptAside;
};

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

/// What the path is, enough to tell whether anything changed it.
std::string State(const fs::path& path) {
  std::error_code ec;
  auto status = fs::symlink_status(path, ec);
  if (ec || !fs::exists(status)) return "absent";
  if (fs::is_symlink(status)) return "link to " + fs::read_symlink(path, ec).string();
  if (fs::is_directory(status)) return "folder";
  return "file of " + std::to_string(fs::file_size(path, ec)) + " bytes: " + std::to_string(std::hash<std::string>{}(Bytes(path)));
}

void Break(const fs::path& file, Breakage breakage) {
  switch (breakage) {
    case Breakage::Folder:
      fs::create_directories(file);
      break;
    case Breakage::Unreadable:
      // A link to itself: it exists, and no one (not even root) can open it.
      fs::create_symlink(file.filename(), file);
      break;
    case Breakage::Empty:
      std::ofstream(file, std::ios::binary).flush();
      break;
    case Breakage::Oversized:
      std::ofstream(file, std::ios::binary) << "{}";
      fs::resize_file(file, 9u * 1024 * 1024);  // past every limit
      break;
    case Breakage::RandomBytes: {
      std::mt19937 random(7);
      std::string bytes(4096, '\0');
      for (char& byte : bytes) byte = static_cast<char>(random());
      std::ofstream(file, std::ios::binary) << bytes;
      break;
    }
    case Breakage::WrongTypes:
      std::ofstream(file, std::ios::binary)
          << (file.filename() == "settings.json" ? R"({"requestTimeoutSeconds": "soon", "renderer.gles": 3})" : "[1, 2]");
      break;
  }
}

const Case kCases[] = {
    {"settings.json", Breakage::Folder, "the settings file could not be read: $: is a folder", 1, false},
    {"settings.json", Breakage::Unreadable, "the settings file could not be read: $: Too many levels of symbolic links", 1, false},
    {"settings.json", Breakage::Empty, "the settings file is not valid json: $", 1, false},
    {"settings.json", Breakage::Oversized, "the settings file could not be read: $: is larger than 1048576 bytes", 1, false},
    {"settings.json", Breakage::RandomBytes, "the settings file is not valid json: $", 1, false},
    {"settings.json", Breakage::WrongTypes, "the setting has a wrong value: ", 2, false},
    {"prefs.json", Breakage::Folder, "the preferences file could not be read: $: is a folder", 1, false},
    {"prefs.json", Breakage::Unreadable, "the preferences file could not be read: $: Too many levels of symbolic links", 1, false},
    {"prefs.json", Breakage::Empty, "the preferences file is not valid json: $", 1, true},
    {"prefs.json", Breakage::Oversized, "the preferences file could not be read: $: is larger than 8388608 bytes", 1, false},
    {"prefs.json", Breakage::RandomBytes, "the preferences file is not valid json: $", 1, true},
    {"prefs.json", Breakage::WrongTypes, "the preferences file is not valid json: $", 1, true},
};

// One process per case, so that the cases run side by side.
class BrokenUserFiles : public testing::TestWithParam<int> {};

TEST_P(BrokenUserFiles, IsReportedWithItsNameAndLeftAsItWas) {
  const Case& c = kCases[GetParam()];
  testing_support::TempDir dir;
  const fs::path file = dir.Path() / c.file;
  Break(file, c.breakage);
  const std::string before = State(file);
  const std::string name = std::string(c.file) + " #" + std::to_string(static_cast<int>(c.breakage));

  testing_support::ProgramResult run = testing_support::RunProgram(
      testing_support::BuildProgram("pulsetrack"),
      // The scripted ad network, as in every scenario: no server, no error lines of its own.
      {"--headless", "--seconds", "0.5", "--data-dir", dir.Path().string(), "--set", "adProvider=scripted"});

  EXPECT_EQ(run.status, 0) << name << "\n" << run.err;
  EXPECT_NE(run.out.find("summary frames=30 seconds=0.500 errors=" + std::to_string(c.errors)), std::string::npos)
      << name << ": the run goes on to its end\n" << run.out << run.err;
  std::string expected = c.reason;
  if (std::size_t at = expected.find('$'); at != std::string::npos) expected.replace(at, 1, file.string());
  int lines = 0;
  std::istringstream err(run.err);
  for (std::string line; std::getline(err, line);) {
    if (line.rfind("[error", 0) != 0) continue;
    ++lines;
    EXPECT_NE(line.find(expected), std::string::npos) << name << ": " << line;
    EXPECT_NE(line.find(file.string()), std::string::npos) << name << ": the line names the file: " << line;
  }
  EXPECT_EQ(lines, c.errors) << name << "\n" << run.err;
  if (c.keptAside) {
    EXPECT_EQ(State(file.string() + ".bad"), before) << name;
    EXPECT_EQ(State(file), "absent") << name;
  } else {
    EXPECT_EQ(State(file), before) << name << ": the player's file is untouched";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenUserFiles, testing::Range(0, static_cast<int>(std::size(kCases))));

}  // namespace
