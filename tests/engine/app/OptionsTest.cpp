/*
 * Feeds argument lists to ParseOptions and checks the resulting AppOptions, or the text of the
 * std::invalid_argument it throws. Paths point into a temporary folder, because parsing touches
 * the disk: a missing data folder is created, and existing files and folders change what is
 * accepted. The last test reads the usage text, which is checked separately from parsing.
 */
#include "engine/app/Options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "support/GameHarness.h"

namespace {

TEST(Options, ParsesTheRunFlags) {
  testing_support::TempDir dir;
  const std::string data = (dir.Path() / "data").string();
  engine::AppOptions options = engine::ParseOptions({"--headless", "--seconds", "3", "--fps", "120", "--seed", "42", "--data-dir",
                                                     data, "--set", "songServer=https://h:1/a=b", "--screenshot", "shots/",
                                                     "--panel", "AchievementPanel", "--ad", "rewarded"});
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.seconds, 3.0);
  EXPECT_EQ(options.fps, 120);
  EXPECT_EQ(options.seed, 42u);
  EXPECT_EQ(options.dataDir, std::filesystem::path(data));
  EXPECT_TRUE(std::filesystem::is_directory(data)) << "a missing data folder is made";
  EXPECT_EQ(options.settings.at("songServer"), "https://h:1/a=b");
  // The closing slash marks a folder that need not exist yet; the bare name "capture" is refused
  // in the next test.
  EXPECT_EQ(options.screenshot, std::filesystem::path("shots/"));
  EXPECT_EQ(options.panel, "AchievementPanel");
  EXPECT_EQ(options.ad, "rewarded");
  EXPECT_FALSE(options.autoplay);

  const std::string chart = (dir.Path() / "mine.csv").string();
  std::ofstream(chart) << "id,time,type,posx,other\n1,0,11,0,0\n";
  const std::string log = (dir.Path() / "run.jsonl").string();
  const std::string frames = (dir.Path() / "frames.txt").string();
  // A fresh result replaces the first one, so the fields checked below come from this argument
  // list alone.
  options = engine::ParseOptions(
      {"--song", "1009", "--autoplay", "--runs", "2", "--chart", chart, "--run-log", log, "--frame-log", frames});
  EXPECT_EQ(options.song, 1009);
  EXPECT_EQ(options.runs, 2);
  EXPECT_TRUE(options.autoplay);
  EXPECT_EQ(options.chart, std::filesystem::path(chart));
  EXPECT_EQ(options.runLog, std::filesystem::path(log));
  EXPECT_EQ(options.frameLog, std::filesystem::path(frames));
  // "-" is the standard output, not a file in the current folder.
  EXPECT_EQ(engine::ParseOptions({"--run-log", "-"}).runLog, std::filesystem::path("-"));
}

TEST(Options, RejectsBadArgumentsWithTheirName) {
  testing_support::TempDir dir;
  // Serves two cases: as the data folder itself it gives "is a file", and as the parent in file +
  // "/below" it gives the system's "Not a directory".
  const std::string file = (dir.Path() / "file").string();
  std::ofstream(file) << "x";
  // What the system says when asked to make a folder in /sys (not "No such file or directory").
  const std::string refusal = ::mkdir("/sys/pulsetrack-cannot-be", 0755) == 0
                                  ? std::string("(made)")
                                  : std::error_code(errno, std::generic_category()).message();
  // One refused argument list and a piece of the message it must produce. Where the piece is just
  // the flag's name, the rest of the wording is left open.
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  // Several rows share a flag to keep its causes apart. "--seconds" with nothing after it lacks a
  // value and "soon" is not a number, while "-1" and "inf" read as numbers and are still refused.
  const Case bad[] = {
      {{"--seconds"}, "--seconds needs a value"},
      {{"--seconds", "soon"}, "--seconds needs a number"},
      {{"--seconds", "-1"}, "--seconds"},
      {{"--seconds", "inf"}, "--seconds"},
      {{"--fps", "0"}, "--fps"},
      {{"--seed", "-4"}, "--seed"},
      {{"--set", "novalue"}, "--set needs key=value"},
      {{"--set", "=5"}, "--set needs key=value"},
      {{"--set", "audioOffsetMs=abc"}, "--set audioOffsetMs=abc: expected a number from -200 to 1000"},
      {{"--set", "requestTimeoutSeconds=1e300"}, "--set requestTimeoutSeconds"},
      {{"--set", "profileKey=short"}, "--set profileKey: expected text of 8 characters"},
      {{"--data-dir", ""}, "--data-dir"},
      {{"--data-dir", file}, "is a file"},
      {{"--data-dir", file + "/below"}, "cannot be created: Not a directory"},
      // A folder the system will not make says the system's reason, whatever it is here.
      {{"--data-dir", "/sys/pulsetrack-cannot-be"}, "cannot be created: " + refusal},
      {{"--screenshot", "out.jpg"}, "--screenshot"},
      {{"--ad"}, "--ad needs a value"},
      {{"--ad", "popup"}, "--ad needs banner, interstitial, rewarded or appopen"},
      {{"--screenshot", "capture"}, "--screenshot"},
      {{"--panel"}, "--panel needs a value"},
      {{"--frame-log", dir.Path().string()}, "--frame-log needs a file name"},
      {{"--runs", "0"}, "--runs needs a number of runs (1 or more)"},
      {{"--runs", "-3"}, "--runs needs a number of runs"},
      {{"--runs", "once"}, "--runs needs a number"},
      {{"--frame-log", (dir.Path() / "none" / "frames.txt").string()}, "--frame-log"},
      {{"--bogus"}, "unknown argument \"--bogus\""},
  };
  for (const Case& c : bad) {
    try {
      engine::ParseOptions(c.args);
      // Reached only when nothing was thrown. ADD_FAILURE records the failure and goes on, so one
      // accepted case does not hide the ones after it.
      ADD_FAILURE() << c.args[0] << " was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
    }
  }
}

TEST(Options, AnUnknownSettingIsPassedOnAndAnExistingFolderIsACaptureFolder) {
  testing_support::TempDir dir;
  engine::AppOptions options =
      engine::ParseOptions({"--set", "someday.flag=1", "--screenshot", dir.Path().string()});
  // A key the engine does not know is kept as text, whereas a known key such as audioOffsetMs has
  // its value checked.
  EXPECT_EQ(options.settings.at("someday.flag"), "1");
  // A folder that already exists is accepted without a closing slash.
  EXPECT_EQ(options.screenshot, dir.Path());
}

TEST(Options, TheUsageTextListsEveryFlagOnItsOwnLine) {
  const std::string usage = engine::UsageText();
  for (const char* flag : {"--headless", "--seconds S", "--fps N", "--seed N", "--data-dir DIR", "--set key=value",
                           "--view RESOURCE", "--panel NAME", "--screenshot", "--ad KIND", "--help"}) {
    // The newline and two spaces tie the flag to the start of its own line, so a mention inside
    // another flag's description does not count.
    EXPECT_NE(usage.find(std::string("\n  ") + flag), std::string::npos) << flag << "\n" << usage;
  }
}

}  // namespace
