// ptool chart pack: good chart files become the chart asset; each kind of bad
// chart stops the pack with the file, the line and the reason.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "data/chart/SongConfigAsset.h"
#include "support/GameHarness.h"

namespace {

// Runs the ptool program as a child process and judges it by its exit status and its joined
// output. The tests write their input into temporary folders, hand the paths over on the command
// line and, where a run should succeed, look at the file it wrote. RunPtool is the one route to
// the program. The last test chains commands: the chart written by the style step is the input of
// the pack and check steps after it, so the order of those runs matters.
struct Result {
  int status;
  std::string out;
};

// popen hands the whole string to a shell, which splits it into words, so the paths in it must
// hold no spaces or shell characters.
Result RunPtool(const std::string& arguments) {
  // ptool is looked up beside the running test binary, so the working directory does not matter.
  // popen reads standard output alone, and 2>&1 is what brings the error messages into the result.
  std::string command =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ptool").string() + " " + arguments + " 2>&1";
  // The status stays -1 when the pipe cannot be opened. No test expects -1, so that shows up as a
  // failure.
  Result result{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  // The loop ends when fread returns 0 at the end of the output. Just n bytes are appended, since
  // the last block is usually shorter than the buffer.
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) result.out.append(buffer.data(), n);
  // pclose waits for the child and returns its wait status, not its exit code: on Linux an exit
  // with 1 arrives here as 256.
  int raw = ::pclose(pipe);
  // A child killed by a signal gives -1, so a crash cannot pass for the orderly failure with
  // status 1 that the error tests expect.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

constexpr const char* kHeader = "id,time,type,posx,other\n";

TEST(ChartPack, GoodChartsBecomeOneAssetInSongIdOrder) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.Path() / "charts");
  // The temporary stream closes at the end of the statement, so the file is complete before ptool
  // starts. The higher id is written first, and the asset must still begin with 1009.
  std::ofstream(dir.Path() / "charts/2130.csv") << kHeader << "1,0,11,0,0\n2,0.5,12,1.5,0\n";
  // These rows end in CR LF after a header ending in LF. The last cell of the second row is
  // followed by a carriage return and must still read as 2.
  std::ofstream(dir.Path() / "charts/1009.csv") << kHeader << "1,0,11,0,0\r\n2,1,31,0,2\r\n3,1,41,-1,0\r\n";
  std::string asset = (dir.Path() / "SongConfig.json").string();
  Result packed = RunPtool("chart pack " + asset + " " + (dir.Path() / "charts").string());
  ASSERT_EQ(packed.status, 0) << packed.out;
  std::ifstream in(asset);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  std::optional<std::vector<SongConfigArr>> charts = ReadSongConfigAsset(text);
  // Fatal, because the lines below dereference the optional.
  ASSERT_TRUE(charts.has_value());
  ASSERT_EQ(charts->size(), 2u);
  EXPECT_EQ(charts->at(0).SongID, 1009);
  EXPECT_EQ(charts->at(0).ConfigArr.size(), 3u);
  EXPECT_EQ(charts->at(0).ConfigArr[1].other, 2);
  EXPECT_EQ(charts->at(1).SongID, 2130);
  // 1.5 has an exact binary form, so comparing floats for equality holds here.
  EXPECT_EQ(charts->at(1).ConfigArr[1].posx, 1.5f);
}

TEST(ChartPack, EachKindOfBadChartFailsWithFileLineAndReason) {
  struct Case {
    const char* name;
    const char* file;
    std::string text;
    std::string expected;  // the start of the error after "ptool: "
  };
  const Case cases[] = {
      {"time goes back", "1001.csv", std::string(kHeader) + "1,0,11,0,0\n2,2,11,0,0\n3,1.5,11,0,0\n",
       "1001.csv:4: the time 1.5 is before the previous entry's 2"},
      {"no entries", "1002.csv", kHeader, "1002.csv:1: the chart has no entries"},
      {"empty file", "1003.csv", "", "1003.csv:0: the chart has no entries"},
      {"time not a number", "1004.csv", std::string(kHeader) + "1,0,11,0,0\n2,x,11,0,0\n",
       "1004.csv:3: the time \"x\" is not a number of seconds"},
      {"a cell missing", "1005.csv", std::string(kHeader) + "1,0,11,0\n", "1005.csv:2: expected 5 cells"},
      {"an empty line", "1006.csv", std::string(kHeader) + "1,0,11,0,0\n\n2,1,11,0,0\n", "1006.csv:3: expected 5 cells"},
      {"a repeated id", "1007.csv", std::string(kHeader) + "1,0,11,0,0\n2,1,11,0,0\n2,2,11,0,0\n",
       "1007.csv:4: the id is 2 where 3 was expected"},
      {"not a song id", "intro.csv", std::string(kHeader) + "1,0,11,0,0\n", "intro.csv:0: the file name is not a song id"},
  };
  for (const Case& c : cases) {
    // A new folder per case keeps one case's bad chart out of the next pack, which reads the whole
    // folder.
    testing_support::TempDir dir;
    std::ofstream(dir.Path() / c.file) << c.text;
    std::string asset = (dir.Path() / "SongConfig.json").string();
    Result result = RunPtool("chart pack " + asset + " " + dir.Path().string());
    EXPECT_EQ(result.status, 1) << c.name << "\n" << result.out;
    // Joining the folder and the expected text as a path gives the full file name followed by the
    // line and the reason.
    EXPECT_NE(result.out.find("ptool: " + (dir.Path() / c.expected).string()), std::string::npos)
        << c.name << "\n" << result.out;
    EXPECT_FALSE(std::filesystem::exists(asset)) << c.name;
  }
}

TEST(ChartPack, TwoFilesOfOneSongFail) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.Path() / "a");
  std::filesystem::create_directories(dir.Path() / "b");
  std::ofstream(dir.Path() / "a/1009.csv") << kHeader << "1,0,11,0,0\n";
  // 01009 and 1009 differ as file names but are the same number. Folder a comes first on the
  // command line, so the error is laid on b's file and names a's as the earlier one.
  std::ofstream(dir.Path() / "b/01009.csv") << kHeader << "1,0,11,0,0\n";
  Result result = RunPtool("chart pack " + (dir.Path() / "out.json").string() + " " + (dir.Path() / "a").string() +
                           " " + (dir.Path() / "b").string());
  EXPECT_EQ(result.status, 1) << result.out;
  EXPECT_NE(result.out.find("01009.csv:0: song id 1009 is also charted by " + (dir.Path() / "a/1009.csv").string()),
            std::string::npos)
      << result.out;
}

}  // namespace

namespace {

TEST(ChartPackStyle, ARawChartAndATruthFileBecomeAPlayableChartThatPacks) {
  testing_support::TempDir dir;
  std::string raw = std::string(kHeader) + "1,0,11,0,0\n";
  nlohmann::json truth = {{"bpm", 120}, {"beatsPerBar", 4}, {"duration", 20.0}};
  nlohmann::json beats = nlohmann::json::array(), onsets = nlohmann::json::array();
  int id = 2;
  // At 120 BPM a beat lasts 0.5 s. The loop gives 39 beats from 0.5 to 19.5 with ids 2 to 40, and
  // steps of 0.5 add up without rounding error.
  for (double t = 0.5; t < 20.0; t += 0.5) {
    beats.push_back(t);
    onsets.push_back({{"t", t}, {"kind", "drum"}, {"velocity", 120}});
    // The raw entries lie 4 ms after the true beats, as 0.504 does for 0.5.
    raw += std::to_string(id++) + "," + std::to_string(t + 0.004) + ",11,0,0\n";
  }
  truth["beats"] = beats;
  truth["onsets"] = onsets;
  // The second section starts 8 s after the first, which is 16 beats or four bars.
  truth["sections"] = nlohmann::json::array({{{"t", 0.5}}, {{"t", 8.5}}});
  std::ofstream(dir.Path() / "raw.csv") << raw;
  std::ofstream(dir.Path() / "truth.json") << truth.dump();
  const std::string out = (dir.Path() / "4001.csv").string();
  const std::string style = "chart style " + (dir.Path() / "raw.csv").string() + " --truth " +
                            (dir.Path() / "truth.json").string() + " --out " + out;
  // Song 4001 is not in the song table, so its level must be given.
  Result unknown = RunPtool(style);
  EXPECT_EQ(unknown.status, 1) << unknown.out;
  EXPECT_NE(unknown.out.find("no song 4001; give --level"), std::string::npos) << unknown.out;
  Result styled = RunPtool(style + " --level normal");
  ASSERT_EQ(styled.status, 0) << styled.out;
  EXPECT_NE(styled.out.find("4001.csv: normal, "), std::string::npos) << styled.out;
  std::ifstream in(out);
  std::string chart((std::istreambuf_iterator<char>(in)), {});
  // rfind with position 0 can match nowhere but at the start, so this is a test of the chart's
  // first line, first entry and second id.
  EXPECT_EQ(chart.rfind(std::string(kHeader) + "1,0,11,0,0\n2,", 0), 0u) << chart;
  // The raw entry here was at 8.504 with type 11. Finding 8.5 with type 22 shows that styling
  // moved it onto the beat and changed its type where the second section starts.
  EXPECT_NE(chart.find(",8.5,22,"), std::string::npos) << chart;
  Result packed = RunPtool("chart pack " + (dir.Path() / "asset.json").string() + " " + out);
  EXPECT_EQ(packed.status, 0) << packed.out;
  // The check prints the chart's figures against the truth.
  Result checked = RunPtool("chart check " + out + " --truth " + (dir.Path() / "truth.json").string());
  EXPECT_EQ(checked.status, 0) << checked.out;
  for (const char* figure : {"blocks/s", "gaps (beats, beat 0.500 s):", "commonest gap", "section correlation r",
                             "level: steering", "onsets hit 100.0 %"}) {
    EXPECT_NE(checked.out.find(figure), std::string::npos) << figure << "\n" << checked.out;
  }

  // These runs leave out a required option, give an unknown level or name a file that does not
  // exist. Just the status is compared, not the wording.
  for (const std::string& bad : {std::string("chart style ") + out, "chart style " + out + " --out x.csv",
                                 style + " --level expert", "chart check " + out,
                                 "chart check " + out + " --truth " + (dir.Path() / "missing.json").string(),
                                 "chart style missing.csv --truth " + (dir.Path() / "truth.json").string() + " --out " +
                                     (dir.Path() / "5.csv").string()}) {
    Result result = RunPtool(bad);
    EXPECT_EQ(result.status, 1) << bad << "\n" << result.out;
  }
}

}  // namespace
