// Storing one value in the player's settings file: the rest of a hand-written
// file is kept, key for key and in its order, and a file that cannot be
// replaced safely is left exactly as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "screens/calibration/UserSettingsFile.h"
#include "support/GameHarness.h"

namespace {

namespace fs = std::filesystem;

// Drives UserSettingsFile::Store against real files in a temporary folder and compares what is on
// disk afterwards. Store's result, the file read back here as raw bytes and the captured log
// together tell a replaced file from one left alone.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class UserSettingsFileTest : public ::testing::Test {
protected:
  testing_support::TempDir dir_;
  // Built from dir_, so dir_ has to stay declared above it.
  fs::path file_ = dir_.Path() / "settings.json";
  engine::CaptureSink log_;
};

TEST_F(UserSettingsFileTest, AHandWrittenFileKeepsItsOtherAndUnknownKeysInTheirOrder) {
  std::ofstream(file_) << R"({"songServer": "https://songs.test", "myNote": ["keep", 1], "audioOffsetMs": 5,
 "requestTimeoutSeconds": 30})";
  ASSERT_TRUE(UserSettingsFile::Store(file_, "audioOffsetMs", 45));
  // ordered_json keeps the keys as the file lists them and compares them in that order, so a
  // reordered file would fail here; plain json would sort them and hide it.
  const nlohmann::ordered_json stored = nlohmann::ordered_json::parse(Read(file_));
  const nlohmann::ordered_json expected = nlohmann::ordered_json::parse(
      R"({"songServer": "https://songs.test", "myNote": ["keep", 1], "audioOffsetMs": 45, "requestTimeoutSeconds": 30})");
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(stored.begin().key(), "songServer");
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()), 1);
}

TEST_F(UserSettingsFileTest, AMissingFileIsCreatedWithTheOneKey) {
  // Nothing has written file_ in this test, so Store starts without a file.
  ASSERT_TRUE(UserSettingsFile::Store(file_, "audioOffsetMs", -20));
  EXPECT_EQ(nlohmann::json::parse(Read(file_)), nlohmann::json::parse(R"({"audioOffsetMs": -20})"));
}

TEST_F(UserSettingsFileTest, AFileThatIsNotAJsonObjectOrCannotBeReplacedIsLeftAsItWas) {
  struct Case {
    const char* name;
    std::string content;
    bool blockTemporaryFile;
    const char* logged;
  } cases[] = {
      {"not json", "{\"audioOffsetMs\": 5,", false, UserSettingsFile::kNotJson},
      {"a list, not an object", "[1, 2]", false, UserSettingsFile::kNotJson},
      {"the temporary file cannot be made", R"({"audioOffsetMs": 5})", true, UserSettingsFile::kNotWritten},
  };
  for (const Case& c : cases) {
    std::ofstream(file_, std::ios::trunc) << c.content;
    // Has to match the name Store gives its temporary file, process id included, or the folder
    // made below blocks nothing.
    const fs::path temporary = dir_.Path() / ("settings.json.tmp" + std::to_string(::getpid()));
    if (c.blockTemporaryFile) fs::create_directory(temporary);
    // Drops the previous case's error, since two cases expect the same message.
    log_.Clear();
    EXPECT_FALSE(UserSettingsFile::Store(file_, "audioOffsetMs", 45)) << c.name;
    EXPECT_EQ(Read(file_), c.content) << c.name;
    EXPECT_TRUE(log_.HasError(std::string(c.logged) + file_.string())) << c.name;
    // Removes the empty blocking folder; in the cases that made none there is nothing to remove,
    // which is no error.
    fs::remove(temporary);
  }
}

}  // namespace
