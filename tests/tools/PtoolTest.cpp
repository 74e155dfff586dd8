// Runs the ptool command line as a developer would and checks what it prints
// and how it exits.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>

#include "support/GameHarness.h"

namespace {

struct Result {
  int status;
  std::string out;
};

std::filesystem::path Ptool() { return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ptool"; }

Result RunPtool(const std::string& arguments) {
  std::string command = Ptool().string() + " " + arguments + " 2>&1";
  Result result{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) result.out.append(buffer.data(), n);
  int raw = ::pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(Ptool, ATableBuiltFromASheetDumpsOneRecordPerRow) {
  testing_support::TempDir dir;
  std::ofstream(dir.Path() / "shop.csv") << "id,itemType,itemValue,consumeType,consumeValue,iconName\n"
                                           "1,1,100,1,1,a\n2,1,300,1,3,b\n1,1,150,1,2,c\n";
  std::string bytes = (dir.Path() / "shop.bytes").string();
  Result built = RunPtool("table build shop " + (dir.Path() / "shop.csv").string() + " " + bytes);
  ASSERT_EQ(built.status, 0) << built.out;
  Result dumped = RunPtool("table dump shop " + bytes);
  ASSERT_EQ(dumped.status, 0) << dumped.out;
  // A repeated key keeps its first position and takes the last value.
  EXPECT_EQ(Lines(dumped.out), 2) << dumped.out;
  EXPECT_NE(dumped.out.find("150"), std::string::npos) << dumped.out;
  EXPECT_LT(dumped.out.find("\"id\":1"), dumped.out.find("\"id\":2")) << dumped.out;
}

TEST(Ptool, ErrorsExitWithOneAndSayWhy) {
  testing_support::TempDir dir;
  // The packaged song table cut in the middle of a record.
  std::ifstream whole(std::filesystem::read_symlink("/proc/self/exe").parent_path() / "../content/packaged/Configs/song.bytes",
                      std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(whole)), {});
  ASSERT_GT(bytes.size(), 100u);
  std::ofstream(dir.Path() / "cut.bytes", std::ios::binary) << bytes.substr(0, 100);
  const std::string cases[] = {
      "table dump bogus " + (dir.Path() / "cut.bytes").string(),
      "table dump song " + (dir.Path() / "cut.bytes").string(),
      "table dump song " + (dir.Path() / "missing.bytes").string(),
      "profile decode " + (dir.Path() / "missing").string(),
      "nonsense",
  };
  for (const std::string& arguments : cases) {
    Result result = RunPtool(arguments);
    EXPECT_EQ(result.status, 1) << arguments << "\n" << result.out;
    EXPECT_FALSE(result.out.empty()) << arguments;
  }
}

}  // namespace
