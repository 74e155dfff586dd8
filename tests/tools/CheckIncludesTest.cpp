// scripts/check-includes run on small trees of its own: a tree in order
// passes, and each way of breaking the game's module order is named with its
// file and line.
#include <gtest/gtest.h>

#include <fstream>

#include "support/GameHarness.h"
#include "support/RunProgram.h"

namespace {

// Runs scripts/check-includes from the source tree on small made-up trees and compares its exit
// status and error output. One test checks a tree that keeps the module order. The other adds one
// offending file to a fresh copy of that tree per case, so breaks never add up and exactly one
// complaint is due.
const std::filesystem::path kSource = PULSETRACK_SOURCE_DIR;

// A tree in order: an engine module, three game modules each including only
// those below it, the start-up on top and the entry including anything.
void WriteTreeInOrder(const std::filesystem::path& root) {
  // The folders must exist before the files below, because an ofstream does not create them.
  for (const char* dir : {"engine/core", "game/core", "game/data", "game/gameplay", "game/startup", "tests", "tools", "bench", "fuzz"}) {
    std::filesystem::create_directories(root / dir);
  }
  std::ofstream(root / "engine/core/Clock.h") << "#pragma once\n";
  std::ofstream(root / "game/core/Common.h") << "#pragma once\n#include \"engine/core/Clock.h\"\n";
  std::ofstream(root / "game/data/Table.h") << "#pragma once\n#include <string>\n#include \"core/Common.h\"\n";
  // Gameplay includes core directly, past data: a module may reach any module below it, not just
  // its neighbour.
  std::ofstream(root / "game/gameplay/Run.cpp") << "#include \"data/Table.h\"\n#include \"core/Common.h\"\n";
  // Run.h is never written to the tree, and neither is Start.h below. The tree still has to pass,
  // so the check must judge the name in the include line and not look for the header.
  std::ofstream(root / "game/startup/Start.cpp") << "#include \"gameplay/Run.h\"\n#include \"data/Table.h\"\n";
  std::ofstream(root / "game/Main.cpp") << "#include \"startup/Start.h\"\n";
}

TEST(CheckIncludes, PassesATreeWhoseModulesIncludeOnlyThoseBelowThem) {
  testing_support::TempDir dir;
  WriteTreeInOrder(dir.Path());
  testing_support::ProgramResult result = testing_support::RunProgram(kSource / "scripts/check-includes", {dir.Path().string()});
  EXPECT_EQ(result.status, 0) << result.err;
  // A pass must also be silent, so a warning with status 0 would fail here.
  EXPECT_EQ(result.err, "");
}

TEST(CheckIncludes, NamesEachBreakOfTheGameModuleOrder) {
  struct Case {
    const char* name;
    const char* file;
    const char* text;
    const char* reported;
  };
  const Case cases[] = {
      {"a lower module includes a higher one", "game/data/Tip.cpp", "#include \"core/Common.h\"\n#include \"gameplay/Run.h\"\n",
       "game/data/Tip.cpp:2: data includes gameplay, which comes after it"},
      {"the helpers include the start-up", "game/core/Hooks.h", "#pragma once\n#include \"startup/Start.h\"\n",
       "game/core/Hooks.h:2: core includes startup, which comes after it"},
      {"a folder outside the order", "game/misc/Thing.h", "#pragma once\n",
       "game/misc is not in the game's module order"},
      {"a header named without its module", "game/gameplay/Ball.cpp", "#include \"Ball.h\"\n",
       "game/gameplay/Ball.cpp:1 includes \"Ball.h\", which is neither an engine header nor one of a game module"},
      {"a folder that is no module", "game/data/Read.cpp", "#include \"tools/Chart.h\"\n",
       "game/data/Read.cpp:1 includes \"tools/Chart.h\", which is neither an engine header nor one of a game module"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    WriteTreeInOrder(dir.Path());
    // Needed for game/misc, which the tree in order lacks. For a folder that is already there the
    // call does nothing.
    std::filesystem::create_directories((dir.Path() / c.file).parent_path());
    std::ofstream(dir.Path() / c.file) << c.text;
    testing_support::ProgramResult result = testing_support::RunProgram(kSource / "scripts/check-includes", {dir.Path().string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(c.reported), std::string::npos) << result.err;
    // Only the one break is reported.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
}

}  // namespace
