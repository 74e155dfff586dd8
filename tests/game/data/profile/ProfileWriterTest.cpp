/*
 * Checks a writer that takes whole-file writes into a queue and makes them later. Tests queue with
 * Write, wait with Flush and only then read the files, since nothing promises the bytes earlier.
 * All of them share the one writer from Get, so each uses its own temporary folder. The last two
 * work as a pair: one starts the other in a separate process to see what happens to waiting writes
 * at exit.
 */
#include "data/profile/ProfileWriter.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "support/GameHarness.h"

namespace {

// Does not flush, so the caller must.
std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names the folder for the child process and, by being set, tells it to run.
constexpr const char* kExitFolder = "PULSETRACK_PROFILE_WRITER_EXIT";

TEST(ProfileWriter, WritesLandInOrderAndTheNewestOfAFileWins) {
  testing_support::TempDir dir;
  ProfileWriter& writer = ProfileWriter::Get();
  const std::filesystem::path a = dir.Path() / "a", b = dir.Path() / "b";
  for (int i = 0; i < 200; ++i) {
    writer.Write(a, "a" + std::to_string(i));
    // The last multiple of 3 below 200 is 198, hence b198.
    if (i % 3 == 0) writer.Write(b, "b" + std::to_string(i));
  }
  writer.Flush();
  EXPECT_EQ(writer.Pending(), 0u);
  EXPECT_EQ(Read(a), "a199");
  EXPECT_EQ(Read(b), "b198");
  // After a flush, the next write is not lost behind the older ones.
  writer.Write(a, "last");
  writer.Flush();
  EXPECT_EQ(Read(a), "last");
}

TEST(ProfileWriter, AFailedWriteIsLoggedAndLaterWritesStillLand) {
  testing_support::TempDir dir;
  engine::CaptureSink log;
  // Under a plain file, where no folder can be.
  std::ofstream(dir.Path() / "plain") << "x";
  const std::filesystem::path nowhere = dir.Path() / "plain" / "user";
  const std::filesystem::path file = dir.Path() / "user";
  // The failing write goes first, so the second proves that the queue carries on.
  ProfileWriter::Get().Write(nowhere, "lost");
  ProfileWriter::Get().Write(file, "kept");
  ProfileWriter::Get().Flush();
  EXPECT_TRUE(log.HasError(ProfileWriter::kNotWritten + nowhere.string() + ": Not a directory")) << "with the system's reason";
  EXPECT_EQ(Read(file), "kept");
}

// Run by the next test in a process of its own: queues writes and ends at once.
TEST(ProfileWriter, QueuesWritesAndEnds) {
  const char* folder = std::getenv(kExitFolder);
  if (folder == nullptr) GTEST_SKIP() << "run by AWriteStillWaitingWhenTheProcessEndsIsMadeFirst";
  for (int i = 0; i < 50; ++i) ProfileWriter::Get().Write(std::filesystem::path(folder) / "user", "save " + std::to_string(i));
  // No flush on purpose. Unlike _exit, std::exit runs static destructors and exit handlers, where
  // waiting writes can still be made.
  std::exit(0);
}

TEST(ProfileWriter, AWriteStillWaitingWhenTheProcessEndsIsMadeFirst) {
  testing_support::TempDir dir;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setenv(kExitFolder, dir.Path().c_str(), 1);
    ::execl("/proc/self/exe", "tests", "--gtest_filter=ProfileWriter.QueuesWritesAndEnds", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // A skipped test would also exit with 0, so this content is the real proof.
  EXPECT_EQ(Read(dir.Path() / "user"), "save 49");
}

}  // namespace
