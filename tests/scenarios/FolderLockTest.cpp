// One writable folder, one running game: a second game and ptool's writers
// are turned away while a game runs on it, and are let in once it ended.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/FolderLock.h"
#include "support/GameHarness.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BuildProgram;
using testing_support::ProgramResult;
using testing_support::RunProgram;

// The pid written into the folder's lock file, or 0 while there is none.
long LockHolder(const fs::path& folder) {
  std::ifstream in(folder / engine::FolderLock::kFileName);
  long pid = 0;
  return in >> pid ? pid : 0;
}

TEST(FolderLock, ASecondGameAndPtoolsWritersAreTurnedAwayWhileAGameRunsOnTheFolder) {
  testing_support::TempDir dir;
  const fs::path data = dir.Path() / "data";
  // The first game runs on the folder until it is interrupted.
  ProgramResult first;
  std::thread running([&] {
    first = RunProgram(BuildProgram("pulsetrack"), {"--headless", "--data-dir", data.string(), "--set", "adProvider=none"},
                       {}, 8.0);
  });
  const auto by = std::chrono::steady_clock::now() + std::chrono::seconds(6);
  while (LockHolder(data) == 0 && std::chrono::steady_clock::now() < by) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const long holder = LockHolder(data);
  ASSERT_NE(holder, 0) << "the first game took the lock";
  const std::string inUse =
      std::string(engine::FolderLock::kInUse) + data.string() + " (pid " + std::to_string(holder) + ")";

  std::ofstream(dir.Path() / "profile.json") << "{}";
  struct Case {
    const char* name;
    fs::path program;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"a second game", BuildProgram("pulsetrack"), {"--headless", "--seconds", "1", "--data-dir", data.string()}},
      {"ptool song fetch", BuildProgram("ptool"), {"song", "fetch", "1001", "--data-dir", data.string()}},
      {"ptool profile encode", BuildProgram("ptool"),
       {"profile", "encode", (dir.Path() / "profile.json").string(), (data / "json" / "user.rudarir").string()}},
  };
  for (const Case& c : cases) {
    const ProgramResult refused = RunProgram(c.program, c.args);
    EXPECT_EQ(refused.status, 1) << c.name << "\n" << refused.out << refused.err;
    EXPECT_NE((refused.out + refused.err).find(inUse), std::string::npos) << c.name << "\n" << refused.out << refused.err;
  }
  running.join();
  EXPECT_EQ(first.status, 0) << first.out << first.err;

  // The game has ended: its lock went with it.
  for (const Case& c : cases) {
    const ProgramResult after = RunProgram(c.program, c.args);
    EXPECT_EQ(after.status, 0) << c.name << "\n" << after.out << after.err;
  }
}

}  // namespace
