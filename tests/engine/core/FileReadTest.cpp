/*
 * Exercises the size-limited file read against real files in a temporary folder. The fixture
 * empties and recreates the folder before a test and deletes it afterwards; Write puts a file
 * there and hands its path to ReadFileChecked. The checks cover the bytes, the spare memory, the
 * size limit and how a failed read differs from a missing file.
 */
#include "engine/core/FileRead.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
namespace {

class FileReadTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Named after the running test, so two tests of this fixture running at once do not delete
    // each other's files.
    folder_ = std::filesystem::temp_directory_path() /
              ("file-read-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    const auto path = folder_ / name;
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::filesystem::path folder_;
};

// A file is read whole into a string of its own size: a cache of loaded files
// (fonts, tables) holds each once, not a doubled buffer.
TEST_F(FileReadTest, ReadsTheWholeFileIntoAStringOfItsSize) {
  std::string bytes(300000, '\0');
  // The pattern repeats every 251 bytes, which does not divide a power-of-two block size, so a
  // repeated or swapped block shows.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  const FileRead read = ReadFileChecked(Write("font.ttf", bytes), 1 << 20);
  ASSERT_TRUE(read.Ok()) << read.reason;
  EXPECT_EQ(read.bytes, bytes);
  EXPECT_LT(read.bytes.capacity(), bytes.size() + 4096);
}

TEST_F(FileReadTest, TheLimitTheEmptyFileAFolderAndAMissingFile) {
  struct Case {
    const char* what;
    std::size_t size;
    std::uintmax_t limit;
    FileRead::Result result;
    bool tooLarge;
  };
  // The limit is inclusive. Adding one to the largest limit would wrap to 0, which the last case
  // would expose.
  const Case cases[] = {
      {"exactly the limit", 4096, 4096, FileRead::Result::Read, false},
      {"one byte over", 4097, 4096, FileRead::Result::Failed, true},
      {"empty", 0, 10, FileRead::Result::Read, false},
      {"small under a huge limit", 5, UINTMAX_MAX, FileRead::Result::Read, false},
  };
  for (const Case& c : cases) {
    const FileRead read = ReadFileChecked(Write("file", std::string(c.size, 'a')), c.limit);
    EXPECT_EQ(read.result, c.result) << c.what;
    EXPECT_EQ(read.tooLarge, c.tooLarge) << c.what;
    if (read.Ok()) {
      EXPECT_EQ(read.bytes.size(), c.size) << c.what;
    }
  }
  EXPECT_TRUE(ReadFileChecked(folder_, 100).Failed());
  EXPECT_TRUE(ReadFileChecked(folder_ / "none", 100).Missing());
}

}  // namespace
}  // namespace engine
