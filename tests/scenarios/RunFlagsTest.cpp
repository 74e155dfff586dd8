// The game's command line as a person uses it: exit status, what is printed,
// and what is left on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "support/GameHarness.h"
#include "support/RunProgram.h"
#include "support/SongServer.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunProgram;

// Opening a missing folder sets ec instead of throwing and leaves nothing to walk, so the count is
// 0 and the caller's expectation fails plainly.
int PngsIn(const fs::path& dir) {
  int count = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) count += entry.path().extension() == ".png";
  return count;
}

// The rows run in table order and share one temporary folder, so the captures checked after the
// loop are the ones left by the --screenshot rows.
TEST(RunFlags, ExitStatusAndOutputFollowTheFlags) {
  testing_support::TempDir dir;
  const fs::path data = dir.Path() / "data";
  // A plain file that serves three rows: a data folder that is not a folder, the parent of a
  // capture that therefore cannot be written, and a chart given without --song.
  std::ofstream(dir.Path() / "file") << "x";
  std::ofstream(dir.Path() / "back.csv") << "id,time,type,posx,other\n1,0,11,0,0\n2,1,11,0,0\n3,0.5,11,0,0\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    /// Printed on stdout or stderr.
    const char* said;
  };
  // Status 2 goes with refused arguments, 1 with a run whose capture cannot be written, and 0 with
  // help or a finished run. The space that ends "summary frames=30 " keeps 300 from matching; 0.5
  // s at 60 frames per second gives the 30.
  const Case cases[] = {
      {{"--help"}, 0, "--screenshot FILE.png|DIR/"},
      {{"--bogus"}, 2, "pulsetrack: unknown argument \"--bogus\""},
      {{"--set", "audioOffsetMs=abc"}, 2, "pulsetrack: --set audioOffsetMs=abc: expected a number"},
      {{"--set", "novalue"}, 2, "--set needs key=value"},
      {{"--data-dir", (dir.Path() / "file").string()}, 2, "--data-dir must name a folder"},
      {{"--data-dir", ""}, 2, "--data-dir needs a folder"},
      {{"--screenshot", "out.jpg"}, 2, "--screenshot needs a file ending in .png"},
      {{"--headless", "--seconds", "0.2", "--data-dir", data.string(), "--set", "unknownKey=1"}, 0,
       "the setting is not known: unknownKey in --set"},
      {{"--headless", "--data-dir", data.string(), "--screenshot", (dir.Path() / "shot.png").string()}, 0,
       "summary frames="},
      {{"--headless", "--data-dir", data.string(), "--screenshot", (dir.Path() / "shots").string() + "/"}, 0,
       "summary frames="},
      {{"--headless", "--seconds", "0.5", "--data-dir", data.string(), "--screenshot", (dir.Path() / "late.png").string()},
       0, "summary frames=30 "},
      {{"--headless", "--data-dir", data.string(), "--screenshot", (dir.Path() / "file" / "x.png").string()}, 1,
       "the screen capture could not be written: "},
      {{"--song", "abc"}, 2, "--song needs a number"},
      {{"--song", "0"}, 2, "--song needs a song id"},
      {{"--chart", (dir.Path() / "none.csv").string()}, 2, "--chart needs a chart file"},
      {{"--chart", (dir.Path() / "file").string()}, 2, "name the song with --song ID"},
      {{"--song", "1009", "--chart", (dir.Path() / "back.csv").string()}, 2,
       "back.csv:4: the time 0.5 is before the previous entry's 1"},
      {{"--run-log", (dir.Path() / "none" / "run.jsonl").string()}, 2, "--run-log"},
      {{"--run-log", dir.Path().string()}, 2, "--run-log needs a file name"},
      {{"--headless", "--seconds", "4", "--data-dir", data.string(), "--set", "adProvider=none", "--song", "99999"}, 0,
       "the song asked for at start-up is not in the song table: 99999"},
  };
  for (const Case& c : cases) {
    testing_support::ProgramResult run = RunProgram(testing_support::BuildProgram("pulsetrack"), c.args);
    std::string args;
    for (const std::string& arg : c.args) args += arg + " ";
    EXPECT_EQ(run.status, c.status) << args << "\n" << run.out << run.err;
    // A non-fatal check, so one failing row does not hide the results of the rows after it.
    EXPECT_NE((run.out + run.err).find(c.said), std::string::npos) << args << "\n" << run.out << run.err;
  }
  EXPECT_FALSE(fs::exists("out.jpg")) << "a refused capture name makes nothing";
  EXPECT_TRUE(fs::is_regular_file(dir.Path() / "shot.png"));
  EXPECT_TRUE(fs::is_regular_file(dir.Path() / "late.png"));
  // The row ending in "/" names a folder and no file name, so the test counts the captures there
  // instead of looking for a name.
  EXPECT_EQ(PngsIn(dir.Path() / "shots"), 1);
}

// A chart from the command line is bounded and checked before anything is
// laid out: each fault is an exit-2 error with its file (and line) and an
// English reason, without the usage text.
TEST(RunFlags, AChartOutOfBoundsIsRefusedWithItsFileLineAndReason) {
  testing_support::TempDir dir;
  const std::string header = "id,time,type,posx,other\n1,0,11,0,0\n";
  std::string many = header;
  for (int id = 2; id <= 20001; ++id) many += std::to_string(id) + "," + std::to_string(id / 10.0) + ",11,0,0\n";
  struct Case {
    const char* name;
    std::string text;
    std::string said;
  };
  const Case cases[] = {
      {"huge time", header + "2,1e308,11,0,0\n", "huge time.csv:3: the time 1e308 is past the longest song, 3600 s"},
      {"huge posx", header + "2,1,11,1e300,0\n", "huge posx.csv:3: the posx 1e300 is beyond the track's -2 to 2"},
      {"unknown type", header + "2,1,99,0,0\n", "unknown type.csv:3: the type 99 is no block kind"},
      {"no start block", "id,time,type,posx,other\n1,0,12,0,0\n2,1,11,0,0\n",
       "no start block.csv:2: the first entry is not the start block 1,0,11,0,0"},
      {"too many entries", many, "the chart has 20001 entries, more than the limit of 20000"},
      {"too large", header + std::string(3u << 20, '#'), "more than the limit of 2 MB"},
  };
  for (const Case& c : cases) {
    const fs::path chart = dir.Path() / (std::string(c.name) + ".csv");
    std::ofstream(chart) << c.text;
    const testing_support::ProgramResult run = RunProgram(
        testing_support::BuildProgram("pulsetrack"),
        {"--headless", "--seconds", "1", "--song", "1009", "--chart", chart.string(), "--data-dir", (dir.Path() / "data").string()});
    EXPECT_EQ(run.status, 2) << c.name << "\n" << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.name << "\n" << run.err;
    EXPECT_EQ(run.err.find("usage:"), std::string::npos) << c.name << ": no usage text after a chart error";
  }
}

// With no ad network there is never an ad to give: the loads that find none
// and their retries are information, so a quiet run counts no error.
TEST(RunFlags, AnAdNetworkThatIsOffCountsNoErrors) {
  testing_support::TempDir dir;
  const testing_support::ProgramResult run =
      RunProgram(testing_support::BuildProgram("pulsetrack"),
                 {"--headless", "--seconds", "200", "--data-dir", (dir.Path() / "data").string(), "--set", "adProvider=none"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("errors=0 "), std::string::npos) << run.out << run.err;
  EXPECT_NE(run.err.find("Interstitial ad failed to load an ad with error : No fill."), std::string::npos)
      << "the loads are still told of, as information";
}

// A headless autoplayed song that cannot be downloaded ends the run at once,
// with exit status 1 and the reason, instead of waiting on the ready screen.
TEST(RunFlags, AHeadlessSongThatCannotBeDownloadedEndsWithStatus1) {
  testing_support::TempDir dir;
  const std::string deadServer = "https://127.0.0.1:" + std::to_string(testing_support::FreeLoopbackPort());
  testing_support::ProgramResult run =
      RunProgram(testing_support::BuildProgram("pulsetrack"),
                 {"--headless", "--autoplay", "--song", "1002", "--data-dir", (dir.Path() / "data").string(), "--set",
                  "adProvider=none", "--set", "songServer=" + deadServer},
                 {}, 60.0);
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE((run.out + run.err).find("the run ends: its song could not be loaded: 1002: The song could not be downloaded: "
                                     "the server did not answer."),
            std::string::npos)
      << run.out << run.err;
  EXPECT_FALSE(fs::exists(dir.Path() / "data" / "Song" / "1002.mp3"));
}

// Without --seconds a headless run follows the real clock until it is
// interrupted, rather than running as many frames as the processor allows.
TEST(RunFlags, HeadlessWithoutSecondsRunsAtTheFrameRateUntilInterrupted) {
  testing_support::TempDir dir;
  testing_support::ProgramResult run = RunProgram(testing_support::BuildProgram("pulsetrack"),
                                                  {"--headless", "--data-dir", dir.Path().string()}, {}, 2.0);
  EXPECT_EQ(run.status, 0) << run.err;
  std::smatch match;
  // This has to be fatal: without a match the group is empty and std::stoi below would throw.
  ASSERT_TRUE(std::regex_search(run.out, match, std::regex("summary frames=(\\d+) seconds=([0-9.]+)"))) << run.out;
  const int frames = std::stoi(match[1]);
  // Two seconds of real time minus the start-up, at 60 frames per second.
  EXPECT_GT(frames, 20) << run.out;
  // Two seconds at 60 frames per second is 120, so 130 leaves ten frames of slack, while a run not
  // held to the clock would go far past it.
  EXPECT_LT(frames, 130) << run.out;
}

}  // namespace
