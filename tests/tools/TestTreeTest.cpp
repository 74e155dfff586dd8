// tests/engine and tests/game mirror engine/ and game/: every folder of
// tests there is a folder of the code it tests, so a module's tests are found
// by its path.
#include <gtest/gtest.h>

#include "support/SourceTree.h"

namespace {

TEST(TestTree, EveryFolderOfEngineAndGameTestsIsAFolderOfTheirCode) {
  const std::filesystem::path source = testing_support::SourceDir();
  int folders = 0;
  for (const char* tree : {"engine", "game"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source / "tests" / tree)) {
      if (!entry.is_directory()) continue;
      ++folders;
      const std::filesystem::path code = source / std::filesystem::relative(entry.path(), source / "tests");
      EXPECT_TRUE(std::filesystem::is_directory(code))
          << std::filesystem::relative(entry.path(), source).string() << " has no " << std::filesystem::relative(code, source).string();
    }
  }
  EXPECT_GT(folders, 0);
}

}  // namespace
