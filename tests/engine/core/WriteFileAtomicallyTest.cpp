// A write that fails says why, in the system's own words, and leaves the old file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <string>

#include "engine/core/AppFolders.h"
#include "support/GameHarness.h"

namespace {

TEST(WriteFileAtomically, AFailedWriteGivesTheSystemsReasonAndKeepsTheOldFile) {
  testing_support::TempDir dir;
  const std::filesystem::path file = dir.Path() / "kept.json";
  std::ofstream(file) << "old";
  std::ofstream(dir.Path() / "plain") << "x";

  std::string reason;
  EXPECT_FALSE(engine::WriteFileAtomically(dir.Path() / "plain" / "inside" / "f.json", "new", reason));
  EXPECT_EQ(reason, "Not a directory");

  // A file-size limit stands in for a full disk: the write fails where the disk would.
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit limit{1024, old.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  const bool written = engine::WriteFileAtomically(file, std::string(64 * 1024, 'n'), reason);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
  EXPECT_FALSE(written);
  EXPECT_EQ(reason, "File too large");
  std::ifstream in(file);
  std::string kept((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(kept, "old");
  EXPECT_TRUE(engine::WriteFileAtomically(file, "new", reason)) << reason;
}

}  // namespace
