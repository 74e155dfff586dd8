// Runs the ptool command line as a developer would and checks what it prints
// and how it exits.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>

#include "support/GameHarness.h"

namespace {

// Starts the ptool program through a shell and compares its printed text and exit status with what
// a developer should see. The tests build small tables, charts and profiles in temporary folders
// and pass their paths as arguments. RunPtool collects the output and status for all of them, and
// Lines turns the output into a record count where the commands print one record per line.
struct Result {
  int status;
  std::string out;
};

// /proc/self/exe links to the running test binary, and ptool is expected in the same folder,
// whatever the working directory is.
std::filesystem::path Ptool() { return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ptool"; }

// Errors are joined to the normal output, so one string holds both. The arguments go through the
// shell unquoted and must hold no spaces.
Result RunPtool(const std::string& arguments) {
  std::string command = Ptool().string() + " " + arguments + " 2>&1";
  Result result{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) result.out.append(buffer.data(), n);
  // All output has been read by now. Waiting for the child before that could hang, because a child
  // blocks once the pipe is full.
  int raw = ::pclose(pipe);
  // An end by signal becomes -1, which differs from both statuses the tests look for, 0 and 1.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

// Counts line breaks, so a last line without one is not counted.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(Ptool, ATableBuiltFromASheetDumpsOneRecordPerRow) {
  testing_support::TempDir dir;
  // Three rows with the ids 1, 2 and 1 must give two records.
  std::ofstream(dir.Path() / "shop.csv") << "id,itemType,itemValue,consumeType,consumeValue,iconName\n"
                                           "1,1,100,1,1,a\n2,1,300,1,3,b\n1,1,150,1,2,c\n";
  std::string bytes = (dir.Path() / "shop.bytes").string();
  Result built = RunPtool("table build shop " + (dir.Path() / "shop.csv").string() + " " + bytes);
  ASSERT_EQ(built.status, 0) << built.out;
  Result dumped = RunPtool("table dump shop " + bytes);
  ASSERT_EQ(dumped.status, 0) << dumped.out;
  // A repeated key keeps its first position and takes the last value.
  EXPECT_EQ(Lines(dumped.out), 2) << dumped.out;
  // 150 stands in the third row alone, so finding it shows that the later row of id 1 won.
  EXPECT_NE(dumped.out.find("150"), std::string::npos) << dumped.out;
  EXPECT_LT(dumped.out.find("\"id\":1"), dumped.out.find("\"id\":2")) << dumped.out;
}

TEST(Ptool, ErrorsExitWithOneAndNameTheFileLineAndColumn) {
  testing_support::TempDir dir;
  // Writes the bytes unchanged and returns the path, ready to be put into a command line. The
  // stream is closed before the path is returned.
  auto file = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir.Path() / name, std::ios::binary) << bytes;
    return (dir.Path() / name).string();
  };
  // The packaged song table cut in the middle of a record.
  std::ifstream whole(std::filesystem::read_symlink("/proc/self/exe").parent_path() / "../content/packaged/Configs/song.bytes",
                      std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(whole)), {});
  // Makes sure that the cut below really drops something. A table that could not be opened reads
  // as empty and stops the test here too.
  ASSERT_GT(bytes.size(), 100u);
  const std::string cut = file("cut.bytes", bytes.substr(0, 100));
  // Two bytes with all bits set are -1 as a signed two-byte number, the count named in the
  // expected message. The length is given so that exactly these two bytes are stored.
  const std::string negative = file("negative.bytes", std::string("\xFF\xFF", 2));
  const std::string folder = dir.Path().string();
  const std::string chart = "id,time,type,posx,other\n1,0.5,11,0,0\n";
  const std::string badCell = file("cell.csv", chart + "2,x,11,0,0\n");
  const std::string badHeader = file("header.csv", "id,when,type,posx,other\n1,0.5,11,0,0\n");
  // The row ends after two cells, so the first missing one is column 3, type.
  const std::string shortLine = file("short.csv", chart + "2,1.5\n");
  const std::string shop = file("shop.csv", "id,itemType,itemValue,consumeType,consumeValue,iconName\n1,1,100,1,1,a\n2,1,lots,1,3,b\n");
  const std::string json = file("profile.json", "{\n  \"totalGold\": \n");
  const std::string noCharts = (dir.Path() / "no-charts").string();
  std::filesystem::create_directories(noCharts);
  const std::string rawChart = file("raw.csv", "id,time,type,posx,other\n1,0,11,0,0\n2,x,11,0,0\n");
  const std::string truth = file("truth.json", R"({"beats": [0.5, 1.0], "duration": 2})");
  struct Case {
    std::string arguments;
    std::string said;
  };
  const Case cases[] = {
      {"table dump bogus " + cut, "no table has the sheet \"bogus\""},
      {"table dump song " + cut, cut + ": "},
      {"table dump song " + negative, negative + ": the table's record count is negative: -1"},
      {"table dump song " + (dir.Path() / "missing.bytes").string(), (dir.Path() / "missing.bytes").string() + ": no such file"},
      {"table dump song /dev/zero", "/dev/zero: is not a regular file"},
      {"table dump song " + folder, folder + ": is a folder"},
      {"table build shop " + shop + " " + folder + "/out.bytes", shop + ": line 3, column 3: "},
      {"csv convert SongConfig " + badCell, badCell + ": line 3, column 2: "},
      {"csv tools SongConfig " + badCell, badCell + ": line 3, column 2: "},
      {"csv convert SongConfig " + badHeader, badHeader + ": line 1, column 2: the header names \"when\" where the field \"time\" belongs"},
      {"csv convert SongConfig " + shortLine, shortLine + ": line 3, column 3: the line has no cell for the field \"type\""},
      {"csv tools SongConfig " + folder, folder + ": is a folder"},
      {"profile decode " + (dir.Path() / "missing").string(), (dir.Path() / "missing").string() + ": no such file"},
      {"profile decode " + cut, cut + ": "},
      {"profile encode " + json + " " + folder + "/out", json + ": [json.exception.parse_error.101] parse error at line 3, column 1"},
      {"chart generate --songs " + (dir.Path() / "nonexistent").string(),
       (dir.Path() / "nonexistent").string() + ": no such folder of songs"},
      {"chart pack " + folder + "/out " + noCharts, "no charts (*.csv) in " + noCharts},
      {"chart style " + rawChart + " --truth " + truth + " --out " + folder + "/out",
       rawChart + ":3: the time \"x\" is not a number of seconds"},
      {"draw --frames soon", "usage: ptool draw"},
      {"--set requestTimeoutSeconds=soon table dump song " + cut, "--set requestTimeoutSeconds=soon: expected a number from 1 to 3600"},
      {"--settings " + (dir.Path() / "none.json").string() + " table dump song " + cut, (dir.Path() / "none.json").string() + ": no such file"},
      {"nonsense", "usage: ptool"},
      {"", "usage: ptool"},
  };
  for (const Case& c : cases) {
    Result result = RunPtool(c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments << "\n" << result.out;
    EXPECT_NE(result.out.find("ptool: " + c.said), std::string::npos) << c.arguments << "\n" << result.out;
  }
  // Several failing cases name one of these two outputs. Checking once after the loop is enough,
  // since a file left by any of them would still be here.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out.bytes"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out"));
}

TEST(Ptool, HelpListsEverySubcommandAndSucceeds) {
  Result help = RunPtool("--help");
  EXPECT_EQ(help.status, 0) << help.out;
  for (const char* command : {"table build", "table dump", "csv <convert|tools>", "profile decode", "profile encode", "song fetch",
                              "draw"}) {
    // The line break and two spaces in front tie the match to the start of an indented usage line,
    // so a mention in the middle of a sentence does not count.
    EXPECT_NE(help.out.find(std::string("\n  ") + command), std::string::npos) << command << "\n" << help.out;
  }
}

TEST(Ptool, AChartWhoseEveryCellFitsConvertsWithStatusZero) {
  testing_support::TempDir dir;
  std::ofstream(dir.Path() / "chart.csv") << "id,time,type,posx,other\n1,0.5,11,0,0\n2,1.25,12,1.5,0\n";
  for (const char* reader : {"convert", "tools"}) {
    Result result = RunPtool(std::string("csv ") + reader + " SongConfig " + (dir.Path() / "chart.csv").string());
    EXPECT_EQ(result.status, 0) << result.out;
    // Two entries give two lines: the header yields no record.
    EXPECT_EQ(Lines(result.out), 2) << result.out;
  }
}

}  // namespace
