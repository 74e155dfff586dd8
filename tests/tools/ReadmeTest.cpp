// The README a newcomer reads first stays true to what the build does: its
// song list is the song table's, every flag the game takes is described, and
// its layout names every module in the order scripts/check-includes keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>

#include "engine/app/Options.h"
#include "support/SourceTree.h"

namespace {

// Compares README.md with the sources it describes: the song table, the usage text of the game and
// the module orders kept in scripts/check-includes. Each test derives the expected rows or names
// from such a source and then looks for them in the README's text. LayoutNames reads one bullet of
// the layout section and Folders lists what is on disk, and the two layout tests set them against
// each other or against the checked order.
const std::filesystem::path kSource = PULSETRACK_SOURCE_DIR;

using testing_support::ReadText;

TEST(Readme, ListsEverySongOfTheSongTableWithWhereItComesFrom) {
  std::vector<std::string> expected;
  std::istringstream table(ReadText(kSource / "content/tables/song.csv"));
  std::string line;
  std::getline(table, line);  // header: id,songName,songInfo,songAtals,icon,level,lockType,gold,inLocal,...
  while (std::getline(table, line)) {
    std::vector<std::string> cells;
    std::stringstream split(line);
    // Splits at every comma with no regard for quotes, so the cells used here must not contain
    // one.
    for (std::string cell; std::getline(split, cell, ',');) cells.push_back(cell);
    // Cell 8 is read below, so a line needs at least nine cells. Shorter ones, such as an empty
    // line, are passed over.
    if (cells.size() < 9) continue;
    expected.push_back("| " + cells[0] + " | " + cells[1] + " | " + (cells[8] == "1" ? "packaged" : "remote (song server)") + " |");
  }
  // Without this, an unreadable table and a README without song rows would compare as equal.
  ASSERT_FALSE(expected.empty());
  std::vector<std::string> listed;
  std::istringstream readme(ReadText(kSource / "README.md"));
  // The id must be digits, which keeps the heading and the rule of the Markdown table out of the
  // list.
  const std::regex songRow(R"(^\| \d+ \| .+ \| (packaged|remote \(song server\)) \|$)");
  while (std::getline(readme, line)) {
    if (std::regex_match(line, songRow)) listed.push_back(line);
  }
  // Compares the lists in order, so a missing, extra or moved row fails.
  EXPECT_EQ(listed, expected) << "README.md's song list is written from content/tables/song.csv";
}

TEST(Readme, DescribesEveryRunFlag) {
  const std::string readme = ReadText(kSource / "README.md");
  std::istringstream usage(engine::UsageText());
  std::string line;
  std::getline(usage, line);  // "usage: ..."
  while (std::getline(usage, line)) {
    std::smatch flag;
    // The match points into line, so it has to be used before the next getline overwrites that
    // string.
    ASSERT_TRUE(std::regex_search(line, flag, std::regex("--[a-z-]+"))) << line;
    // The closing backtick is left out of the search, so a row may show a value after the flag.
    EXPECT_NE(readme.find("| `" + flag.str()), std::string::npos) << flag.str() << " has no row in README.md's flag table";
  }
}

// The bullet of README.md's layout section that starts with `head`, and the
// names in backticks after its head.
std::vector<std::string> LayoutNames(const std::string& head) {
  const std::string readme = ReadText(kSource / "README.md");
  const std::size_t section = readme.find("\n## Layout\n");
  if (section == std::string::npos) return {};
  // Starting one character later skips the section's own heading, which would otherwise match at
  // once.
  const std::size_t sectionEnd = readme.find("\n## ", section + 1);
  const std::size_t bullet = readme.find("\n- `" + head + "`", section);
  if (bullet == std::string::npos || bullet > sectionEnd) return {};
  // The bullet ends at the next bullet or at the next section, whichever is nearer. npos is the
  // largest value, so a missing one drops out of the minimum.
  const std::size_t bulletEnd = std::min(readme.find("\n- ", bullet + 1), sectionEnd);
  // The 5 covers the line break, dash, space and backtick before the head and the backtick after
  // it. For "tools/" the text starts 11 characters after the bullet.
  const std::string text = readme.substr(bullet + head.size() + 5, bulletEnd - bullet - head.size() - 5);
  std::vector<std::string> names;
  const std::regex quoted("`([^`]+)`");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted); it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[1].str());
  }
  return names;
}

// Looks at direct children alone and leaves out plain files. The set drops the order, which a
// directory listing does not promise.
std::set<std::string> Folders(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.is_directory()) names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(Readme, LayoutNamesEveryEngineAndGameModuleInTheCheckedOrder) {
  struct Tree {
    const char* head;
    const char* order;
    const char* suffix;
  };
  for (const Tree& tree : {Tree{"engine/", "ORDER", ""}, Tree{"game/", "GAME_ORDER", "/"}}) {
    SCOPED_TRACE(tree.head);
    const std::vector<std::string> order = testing_support::CheckedModuleOrder(tree.order);
    ASSERT_FALSE(order.empty()) << tree.order << " not found in scripts/check-includes";
    EXPECT_EQ(std::set<std::string>(order.begin(), order.end()), Folders(kSource / tree.head))
        << "scripts/check-includes orders exactly the folders of " << tree.head;
    // Module names are the backticked words without a slash inside (`core` or `core/`).
    std::vector<std::string> listed;
    for (const std::string& name : LayoutNames(tree.head)) {
      const std::string suffix = tree.suffix;
      // For game/ a name must end in a slash, which is then cut off: "core/" gives "core". For
      // engine/ the suffix is empty and each name passes.
      if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
      const std::string module = name.substr(0, name.size() - suffix.size());
      // Drops names that are paths or files, such as "app/Options.h".
      if (module.find('/') == std::string::npos && module.find('.') == std::string::npos) listed.push_back(module);
    }
    // The vectors are compared and not sets, so the order and any repeated name count.
    EXPECT_EQ(listed, order) << "README.md's layout lists the modules of " << tree.head << " lowest first";
  }
}

TEST(Readme, LayoutNamesEveryDeveloperProgram) {
  const std::vector<std::string> listed = LayoutNames("tools/");
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), Folders(kSource / "tools"));
}

}  // namespace
