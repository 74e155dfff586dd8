// The README a newcomer reads first stays true to what the build does: its
// song list is the song table's, and every flag the game takes is described.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "engine/app/Options.h"

namespace {

// Each test derives what the README should say from its source, the song sheet or
// engine::UsageText(), and compares. Song rows must match completely and in order, while a flag
// only needs a table row that starts with it. Files are found through the source folder fixed at
// compile time, not the working directory.
const std::filesystem::path kSource = PULSETRACK_SOURCE_DIR;

// A missing file reads as an empty string, which the callers' checks then report.
std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Readme, ListsEverySongOfTheSongTableWithWhereItComesFrom) {
  std::vector<std::string> expected;
  std::istringstream table(Read(kSource / "content/tables/song.csv"));
  std::string line;
  std::getline(table, line);  // header: id,songName,songInfo,songAtals,icon,level,lockType,gold,inLocal,...
  while (std::getline(table, line)) {
    std::vector<std::string> cells;
    std::stringstream split(line);
    for (std::string cell; std::getline(split, cell, ',');) cells.push_back(cell);
    // Index 8 is the highest one used below, so nine cells are needed; shorter lines, such as
    // blank ones, are skipped.
    if (cells.size() < 9) continue;
    expected.push_back("| " + cells[0] + " | " + cells[1] + " | " + (cells[8] == "1" ? "packaged" : "remote (song server)") + " |");
  }
  ASSERT_FALSE(expected.empty());
  std::vector<std::string> listed;
  std::istringstream readme(Read(kSource / "README.md"));
  // Only rows with a numeric id and one of the two origins match, which leaves out the table's
  // header and separator.
  const std::regex songRow(R"(^\| \d+ \| .+ \| (packaged|remote \(song server\)) \|$)");
  while (std::getline(readme, line)) {
    if (std::regex_match(line, songRow)) listed.push_back(line);
  }
  // Comparing whole vectors also catches extra, repeated and reordered rows.
  EXPECT_EQ(listed, expected) << "README.md's song list is written from content/tables/song.csv";
}

TEST(Readme, DescribesEveryRunFlag) {
  const std::string readme = Read(kSource / "README.md");
  std::istringstream usage(engine::UsageText());
  std::string line;
  std::getline(usage, line);  // "usage: ..."
  while (std::getline(usage, line)) {
    std::smatch flag;
    // The first flag on the line is taken, and a usage line without one stops the test.
    ASSERT_TRUE(std::regex_search(line, flag, std::regex("--[a-z-]+"))) << line;
    // The closing backtick is not part of the search, so a row may show a value after the flag.
    EXPECT_NE(readme.find("| `" + flag.str()), std::string::npos) << flag.str() << " has no row in README.md's flag table";
  }
}

}  // namespace
