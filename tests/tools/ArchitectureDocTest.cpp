// docs/architecture.md draws the module order that scripts/check-includes
// keeps, highest first, and says what every module owns.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

#include "support/SourceTree.h"

namespace {

using testing_support::CheckedModuleOrder;

const std::string kDoc = "docs/architecture.md";

struct Drawing {
  std::vector<std::string> game;
  std::vector<std::string> engine;
};

// The boxes of the drawing, top to bottom: each row "| name  what it owns |"
// under the "game/" or the "engine/" rule.
Drawing DrawnOrder() {
  const std::string text = testing_support::ReadText(testing_support::SourceDir() / kDoc);
  const std::size_t start = text.find("```text\n");
  // Searching from start + 1 steps past the opening fence, so the next match is the closing one.
  const std::size_t end = text.find("```", start + 1);
  Drawing drawn;
  if (start == std::string::npos || end == std::string::npos) return drawn;
  std::istringstream block(text.substr(start, end - start));
  // Stays null until a "game/" or "engine/" rule is met, so rows above the first rule are ignored.
  std::vector<std::string>* tree = nullptr;
  // Takes a lowercase name one space after the bar, then spaces and some text: "| audio  plays
  // clips |" gives "audio". A continuation row, indented further, does not match and adds no
  // module.
  const std::regex row(R"(^\s*\| ([a-z]+) +\S.*\|$)");
  for (std::string line; std::getline(block, line);) {
    if (line.find("- game/ -") != std::string::npos) tree = &drawn.game;
    if (line.find("- engine/ -") != std::string::npos) tree = &drawn.engine;
    std::smatch box;
    if (tree != nullptr && std::regex_match(line, box, row)) tree->push_back(box[1].str());
  }
  return drawn;
}

// The script lists modules lowest first, while the drawing is read from the top down.
std::vector<std::string> HighestFirst(std::vector<std::string> order) {
  std::reverse(order.begin(), order.end());
  return order;
}

TEST(ArchitectureDoc, DrawsTheEngineAndGameModulesInTheCheckedOrder) {
  const Drawing drawn = DrawnOrder();
  // Without these checks, arrays that were not found would equal a drawing that was not found, and
  // the test would pass having compared nothing.
  ASSERT_FALSE(CheckedModuleOrder("ORDER").empty());
  ASSERT_FALSE(CheckedModuleOrder("GAME_ORDER").empty());
  EXPECT_EQ(drawn.engine, HighestFirst(CheckedModuleOrder("ORDER"))) << kDoc << "'s engine boxes, top to bottom";
  EXPECT_EQ(drawn.game, HighestFirst(CheckedModuleOrder("GAME_ORDER"))) << kDoc << "'s game boxes, top to bottom";
}

TEST(ArchitectureDoc, SaysWhatEveryModuleOwns) {
  const std::string text = testing_support::ReadText(testing_support::SourceDir() / kDoc);
  for (const char* tree : {"engine/", "game/"}) {
    const std::size_t section = text.find(std::string("\n### ") + tree + "\n");
    ASSERT_NE(section, std::string::npos) << tree;
    // The section runs to the next heading of any level. For the last section this is npos, and
    // substr then takes the rest of the text.
    const std::size_t sectionEnd = text.find("\n#", section + 1);
    const std::string table = text.substr(section, sectionEnd - section);
    for (const std::string& module : CheckedModuleOrder(tree == std::string("engine/") ? "ORDER" : "GAME_ORDER")) {
      // The bars on both sides make the name fill the whole first cell, so a longer name or a
      // mention in the text does not count as a row.
      EXPECT_NE(table.find("\n| " + module + " | "), std::string::npos) << tree << module << " has no row";
    }
  }
}

}  // namespace
