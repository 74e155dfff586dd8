// A failing case names the file to open: every suite in a test file starts
// with the file's name less its "Test", so `ctest -R Sequence` runs all of
// SequenceTest.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kTests = std::filesystem::path(PULSETRACK_SOURCE_DIR) / "tests";

// The suite of each test macro in `source`.
std::vector<std::string> SuitesOf(const std::string& source) {
  static const std::regex test(R"((?:^|\n)[ \t]*(?:TEST|TEST_F|TEST_P|TYPED_TEST)\(\s*(\w+)\s*,)");
  std::vector<std::string> suites;
  for (auto it = std::sregex_iterator(source.begin(), source.end(), test); it != std::sregex_iterator(); ++it) {
    suites.push_back((*it)[1]);
  }
  return suites;
}

TEST(TestSuiteNames, SuitesAreFoundInTestMacrosOnly) {
  const std::string source =
      "TEST(Hop, A) {}\n  TEST_F(HopFixture, B) {}\nTEST_P(HopEach, C) {}\n// MY_TEST(Other, D)\nint x = TESTS(Other, E);\n";
  EXPECT_EQ(SuitesOf(source), (std::vector<std::string>{"Hop", "HopFixture", "HopEach"}));
}

TEST(TestSuiteNames, EverySuiteStartsWithTheNameOfItsFile) {
  bool sawThisFile = false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kTests)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
    std::string stem = entry.path().stem().string();
    if (stem.size() > 4 && stem.ends_with("Test")) stem.resize(stem.size() - 4);
    std::ifstream in(entry.path());
    std::ostringstream text;
    text << in.rdbuf();
    for (const std::string& suite : SuitesOf(text.str())) {
      EXPECT_TRUE(suite.starts_with(stem)) << std::filesystem::relative(entry.path(), kTests).string() << " holds suite " << suite;
    }
    sawThisFile = sawThisFile || entry.path().filename() == "TestSuiteNamesTest.cpp";
  }
  EXPECT_TRUE(sawThisFile) << "the test sources were not found under " << kTests.string();
}

}  // namespace
