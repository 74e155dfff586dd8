// The game played by itself from the command line, as a chart author or a
// script uses it: a whole song autoplayed headless to its results, with the
// run log and the summary line it leaves, and a chart file played instead
// of the packaged chart.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameHarness.h"
#include "support/RunProgram.h"
#include "support/SongServer.h"

namespace {

namespace fs = std::filesystem;

std::vector<nlohmann::json> ReadLog(const fs::path& file) {
  std::vector<nlohmann::json> events;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
  return events;
}

std::vector<nlohmann::json> Events(const std::vector<nlohmann::json>& log, const std::string& kind) {
  std::vector<nlohmann::json> found;
  for (const nlohmann::json& event : log)
    if (event["event"] == kind) found.push_back(event);
  return found;
}

class AutoplayRun : public ::testing::Test {
protected:
  void SetUp() override {
    server = std::make_unique<testing_support::SongServer>(fs::path(PULSETRACK_BINARY_DIR) / "song-server",
                                                           testing_support::BuiltAdsFolder());
    ASSERT_TRUE(server->Running()) << server->StartError();
  }
  /// Runs the game on the test server with `args`, its writable folder in the temporary folder.
  testing_support::ProgramResult Play(std::vector<std::string> args) {
    const std::vector<std::string> common = {"--data-dir", (dir.Path() / "data").string(),
                                             "--set", "songServer=" + server->BaseUrl(),
                                             "--set", "adServer=" + server->BaseUrl() + "/ads",
                                             "--set", "caBundle=" + server->CaFile().string()};
    args.insert(args.end(), common.begin(), common.end());
    return testing_support::RunProgram(testing_support::BuildProgram("pulsetrack"), args);
  }
  static std::map<std::string, std::string> Summary(const std::string& out) {
    std::map<std::string, std::string> figures;
    std::smatch line;
    if (!std::regex_search(out, line, std::regex("summary ([^\n]*)"))) return figures;
    const std::string text = line[1];
    const std::regex pair("([A-Za-z]+)=([^ ]+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pair); it != std::sregex_iterator(); ++it)
      figures[(*it)[1]] = (*it)[2];
    return figures;
  }

  testing_support::TempDir dir;
  std::unique_ptr<testing_support::SongServer> server;
};

TEST_F(AutoplayRun, ASongPlaysToItsResultsWithEveryLandingOnTheBeatAndTheProgramEnds) {
  const fs::path logFile = dir.Path() / "run.jsonl";
  testing_support::ProgramResult run = Play({"--headless", "--autoplay", "--song", "1009", "--run-log", logFile.string()});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  std::map<std::string, std::string> summary = Summary(run.out);
  EXPECT_EQ(summary["errors"], "0") << run.out << run.err;
  EXPECT_EQ(summary["song"], "1009");
  EXPECT_EQ(summary["misses"], "0");
  EXPECT_EQ(summary["stars"], "3");

  const std::vector<nlohmann::json> log = ReadLog(logFile);
  const std::vector<nlohmann::json> blocks = Events(log, "block");
  const std::vector<nlohmann::json> landings = Events(log, "landing");
  const std::vector<nlohmann::json> ends = Events(log, "end");
  ASSERT_GT(blocks.size(), 100u);
  // Every block landed on once, in order, centred, so every landing scores 2.
  ASSERT_EQ(landings.size(), blocks.size());
  EXPECT_EQ(summary["landings"], std::to_string(blocks.size()));
  EXPECT_EQ(summary["score"], std::to_string(2 * blocks.size()));
  for (std::size_t i = 0; i < landings.size(); ++i) {
    const nlohmann::json& landing = landings[i];
    ASSERT_EQ(landing["block"], static_cast<int>(i));
    EXPECT_TRUE(landing["grounded"].get<bool>() && landing["centred"].get<bool>()) << landing.dump();
    EXPECT_EQ(landing["time"], blocks[i]["time"]);
    // Where the ball came down on the block, read before the block reacted.
    EXPECT_LE(std::abs(landing["ballX"].get<double>() - landing["blockX"].get<double>()), 0.2) << landing.dump();
    if (blocks[i]["type"] != 31) {
      EXPECT_DOUBLE_EQ(landing["blockX"].get<double>(), blocks[i]["posx"].get<double>());
    }
    // Judged on a frame of the virtual clock, whose length the log gives.
    EXPECT_NEAR(landing["frameSeconds"].get<double>(), 1.0 / 60.0, 1e-6) << landing.dump();
    // On the frame nearest to when the block's chart time is heard.
    if (i == 0) continue;
    const double error = landing["heard"].get<double>() - blocks[i]["time"].get<double>();
    EXPECT_LE(std::abs(error), 0.5 / 60.0 + 0.002) << landing.dump();
  }
  // Marks and stars ride on blocks as the layout placed them.
  int stars = 0;
  for (const nlohmann::json& block : blocks)
    for (const nlohmann::json& ride : block["rides"]) stars += ride == "star" ? 1 : 0;
  EXPECT_EQ(stars, 3);
  // The run ended once: the results paid 50 gems per star, and the program
  // stopped there instead of playing again.
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0]["gems"], 150);
  EXPECT_EQ(ends[0]["song"], 1009);
  EXPECT_EQ(Events(log, "state").back()["state"], "GameEnd");

  // The results screen stored the run before the program ended.
  testing_support::ProgramResult profile = testing_support::RunProgram(
      testing_support::BuildProgram("ptool"), {"profile", "decode", (dir.Path() / "data" / "json" / "user.rudarir").string()});
  ASSERT_EQ(profile.status, 0) << profile.err;
  const nlohmann::json stored = nlohmann::json::parse(profile.out);
  EXPECT_EQ(stored["totalGold"], 150);
  ASSERT_EQ(stored["songList"].size(), 1u);
  EXPECT_EQ(stored["songList"][0]["songId"], 1009);
  EXPECT_EQ(stored["songList"][0]["starCount"], 3);
  EXPECT_EQ(stored["songList"][0]["score"], 2 * static_cast<int>(blocks.size()));
}

TEST_F(AutoplayRun, AChartFileIsLaidOutInPlaceOfThePackagedChart) {
  const fs::path chart = dir.Path() / "mine.csv";
  std::ofstream(chart) << "id,time,type,posx,other\n1,0,11,0,0\n2,1,11,1,0\n3,1.5,12,-1,0\n4,2.25,43,1.5,0\n5,3,22,0,0\n";
  const fs::path logFile = dir.Path() / "chart.jsonl";
  testing_support::ProgramResult run =
      Play({"--headless", "--autoplay", "--song", "1009", "--chart", chart.string(), "--run-log", logFile.string()});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  std::map<std::string, std::string> summary = Summary(run.out);
  EXPECT_EQ(summary["errors"], "0") << run.err;
  EXPECT_EQ(summary["landings"], "5");
  const std::vector<nlohmann::json> blocks = Events(ReadLog(logFile), "block");
  ASSERT_EQ(blocks.size(), 5u);
  const double times[] = {0, 1, 1.5, 2.25, 3};
  const int types[] = {11, 11, 12, 43, 22};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(blocks[i]["time"].get<double>(), times[i]);
    EXPECT_EQ(blocks[i]["type"], types[i]);
    EXPECT_DOUBLE_EQ(blocks[i]["z"].get<double>(), 8.0 * times[i]);
  }
  EXPECT_DOUBLE_EQ(blocks[3]["posx"].get<double>(), 1.5);
}

TEST_F(AutoplayRun, ACaptureOfAnAutoplayedSongIsTakenOnItsResultsAndEndsTheProgram) {
  const fs::path chart = dir.Path() / "short.csv";
  std::ofstream(chart) << "id,time,type,posx,other\n1,0,11,0,0\n2,0.6,11,1,0\n";
  const fs::path shot = dir.Path() / "results.png";
  testing_support::ProgramResult run =
      Play({"--headless", "--autoplay", "--song", "1009", "--chart", chart.string(), "--screenshot", shot.string()});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_TRUE(fs::is_regular_file(shot));
  // One run: the capture was not overtaken by the results' Replay.
  EXPECT_EQ(Summary(run.out)["landings"], "2") << run.out;
}

// With --runs the song plays again from its results until that many runs
// ended, then the program ends; "--run-log -" puts the log among the
// standard output's lines, each a whole JSON line.
TEST_F(AutoplayRun, RunsEndTheProgramAfterThatManyResultsWithTheRunLogOnTheStandardOutput) {
  const fs::path chart = dir.Path() / "short.csv";
  std::ofstream(chart) << "id,time,type,posx,other\n1,0,11,0,0\n2,0.6,11,1,0\n3,1.2,11,0,0\n";
  testing_support::ProgramResult run = Play({"--headless", "--seconds", "600", "--autoplay", "--song", "1009", "--chart",
                                             chart.string(), "--runs", "2", "--run-log", "-"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  std::vector<nlohmann::json> log;
  std::istringstream out(run.out);
  for (std::string line; std::getline(out, line);) {
    if (!line.empty() && line[0] == '{') log.push_back(nlohmann::json::parse(line));
  }
  const std::vector<nlohmann::json> ends = Events(log, "end");
  ASSERT_EQ(ends.size(), 2u) << run.out;
  for (const nlohmann::json& end : ends) EXPECT_EQ(end["landings"], 3) << end.dump();
  EXPECT_EQ(Events(log, "run").size(), 2u);
  std::map<std::string, std::string> summary = Summary(run.out);
  EXPECT_EQ(summary["errors"], "0") << run.err;
  EXPECT_LT(std::atof(summary["seconds"].c_str()), 60.0) << "ended on the second results, not at --seconds";
}

TEST_F(AutoplayRun, AChartNamedAfterItsSongNeedsNoSongFlag) {
  // A new player's first song is 1009: the file named after it replaces its chart.
  const fs::path chart = dir.Path() / "1009.csv";
  std::ofstream(chart) << "id,time,type,posx,other\n1,0,11,0,0\n2,1,11,0,0\n";
  const fs::path logFile = dir.Path() / "first.jsonl";
  testing_support::ProgramResult run =
      Play({"--headless", "--seconds", "60", "--autoplay", "--chart", chart.string(), "--run-log", logFile.string()});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::vector<nlohmann::json> ends = Events(ReadLog(logFile), "end");
  ASSERT_FALSE(ends.empty()) << run.out;
  EXPECT_EQ(ends[0]["song"], 1009);
  EXPECT_EQ(ends[0]["landings"], 2);
  EXPECT_EQ(ends[0]["misses"], 0);
}

// The whole game played by itself for 15 minutes of game time from a new
// profile, then again from what the first session left.
TEST_F(AutoplayRun, TheWholeGamePlaysItselfThroughItsScreensAndASecondSessionStartsWithWhatTheFirstBought) {
  const fs::path firstLog = dir.Path() / "first.jsonl";
  testing_support::ProgramResult run = Play({"--headless", "--autoplay", "--seconds", "900", "--run-log", firstLog.string()});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  std::map<std::string, std::string> summary = Summary(run.out);
  EXPECT_EQ(summary["errors"], "0") << run.out << run.err;
  auto figure = [&](const char* name) { return summary.count(name) != 0 ? std::atoi(summary[name].c_str()) : -1; };
  EXPECT_GE(figure("songs"), 5) << run.out;
  for (const char* name : {"gemUnlocks", "adUnlocks", "payouts", "skinsBought", "settings", "downloads"})
    EXPECT_GE(figure(name), 1) << name << " in " << run.out;

  const std::vector<nlohmann::json> log = ReadLog(firstLog);
  for (const nlohmann::json& end : Events(log, "end")) EXPECT_EQ(end["misses"], 0) << end.dump();
  // The songs played include one sold for gems (1004, 1010, ...) and one unlocked by an advertisement.
  std::set<int> songs;
  for (const nlohmann::json& end : Events(log, "end")) songs.insert(end["song"].get<int>());
  const std::set<int> gemSongs = {1004, 1006, 1010, 1012}, adSongs = {1005, 1007, 1011, 2130};
  EXPECT_TRUE(std::any_of(songs.begin(), songs.end(), [&](int id) { return gemSongs.count(id) > 0; }));
  EXPECT_TRUE(std::any_of(songs.begin(), songs.end(), [&](int id) { return adSongs.count(id) > 0; }));

  // The profile holds it all: the skin bought in use, the gems the summary gives.
  testing_support::ProgramResult profile = testing_support::RunProgram(
      testing_support::BuildProgram("ptool"), {"profile", "decode", (dir.Path() / "data" / "json" / "user.rudarir").string()});
  ASSERT_EQ(profile.status, 0) << profile.err;
  const nlohmann::json stored = nlohmann::json::parse(profile.out);
  ASSERT_FALSE(stored["playerList"].empty());
  EXPECT_EQ(stored["playerId"], stored["playerList"][0]) << "the skin bought is the one in use";
  EXPECT_EQ(std::to_string(stored["totalGold"].get<int>()), summary["gems"]);
  EXPECT_EQ(stored["vibrate"], 0) << "the setting changed";

  // A second session on the same folder starts from there: a returning
  // player's song list (not the first song of a new one), and whatever it
  // does keeps every song and skin the first one bought.
  const fs::path secondLog = dir.Path() / "second.jsonl";
  run = Play({"--headless", "--autoplay", "--seconds", "60", "--run-log", secondLog.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<nlohmann::json> runs = Events(ReadLog(secondLog), "run");
  ASSERT_FALSE(runs.empty()) << run.out;
  EXPECT_NE(runs[0]["song"], 1009);
  profile = testing_support::RunProgram(testing_support::BuildProgram("ptool"),
                                        {"profile", "decode", (dir.Path() / "data" / "json" / "user.rudarir").string()});
  ASSERT_EQ(profile.status, 0) << profile.err;
  const nlohmann::json after = nlohmann::json::parse(profile.out);
  for (const nlohmann::json& skin : stored["playerList"])
    EXPECT_NE(std::find(after["playerList"].begin(), after["playerList"].end(), skin), after["playerList"].end()) << skin;
  std::set<int> songsAfter;
  for (const nlohmann::json& song : after["songList"]) songsAfter.insert(song["songId"].get<int>());
  for (const nlohmann::json& song : stored["songList"]) EXPECT_EQ(songsAfter.count(song["songId"].get<int>()), 1u) << song;
}

// Two whole-game runs with one seed, each from a new player's empty folder,
// replay each other exactly, downloads from the server included.
TEST_F(AutoplayRun, TwoWholeGameRunsWithOneSeedAndDownloadsGiveTheSameRunLog) {
  std::string logs[2];
  for (int i = 0; i < 2; ++i) {
    fs::remove_all(dir.Path() / "data");
    const fs::path log = dir.Path() / ("run" + std::to_string(i) + ".jsonl");
    testing_support::ProgramResult run =
        Play({"--headless", "--autoplay", "--seconds", "600", "--seed", "7", "--run-log", log.string()});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::ifstream in(log, std::ios::binary);
    logs[i].assign(std::istreambuf_iterator<char>(in), {});
    // The runs asked for at least one song that had to come from the server.
    EXPECT_GE(std::atoi(Summary(run.out)["downloads"].c_str()), 1) << run.out;
  }
  EXPECT_GT(server->RequestCount("/quavira/"), 1);
  ASSERT_FALSE(logs[0].empty());
  EXPECT_TRUE(logs[0] == logs[1]) << "the run logs differ (" << logs[0].size() << " and " << logs[1].size() << " bytes)";
}

}  // namespace
