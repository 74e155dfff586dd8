/*
 * Writes a frame log into a temporary folder and checks the text that ends up on disk. The first
 * test drives two frames through BeginFrame and EndFrame, closes the log by ending its scope, then
 * parses the header and both rows. The second gives a path whose folder does not exist and expects
 * a logged error and no file.
 */
#include "engine/app/FrameLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "support/GameHarness.h"

namespace {

std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(FrameLog, WritesOneLinePerFrameWithItsIntervalCpuTimeAndDraws) {
  testing_support::TempDir dir;
  const std::filesystem::path file = dir.Path() / "frames.txt";
  {
    engine::FrameLog log(file);
    log.BeginFrame(1);
    log.EndFrame(12);
    // sleep_for blocks for at least its duration, so 20 ms is a sure lower bound for the second
    // row's interval.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    log.BeginFrame(2);
    // Busy for a moment, so that the frame has CPU time of its own.
    volatile double sink = 0.0;
    for (int i = 0; i < 2'000'000; ++i) sink = sink + i * 0.5;
    log.EndFrame(0);
  }
  const std::vector<std::string> lines = Lines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "frame interval_ms cpu_ms draws");
  std::uint64_t frame = 0;
  double interval = 0.0, cpu = 0.0;
  int draws = 0;
  std::istringstream first(lines[1]);
  first >> frame >> interval >> cpu >> draws;
  EXPECT_EQ(frame, 1u);
  EXPECT_EQ(interval, 0.0) << "the first frame has no previous one";
  EXPECT_EQ(draws, 12);
  std::istringstream second(lines[2]);
  second >> frame >> interval >> cpu >> draws;
  EXPECT_EQ(frame, 2u);
  EXPECT_GE(interval, 20.0) << "wall time since the first frame began, in milliseconds";
  EXPECT_GT(cpu, 0.0);
  // A loose ceiling: an interval of 20 ms allows up to 1020 ms of CPU time.
  EXPECT_LT(cpu, interval + 1000.0);
  EXPECT_EQ(draws, 0);
}

TEST(FrameLog, AFileThatCannotBeCreatedIsLoggedAndNothingIsWritten) {
  testing_support::TempDir dir;
  // Stands before the FrameLog is made, so an error logged as early as its constructor is caught.
  engine::CaptureSink log;
  const std::filesystem::path file = dir.Path() / "missing" / "frames.txt";
  engine::FrameLog frames(file);
  frames.BeginFrame(1);
  frames.EndFrame(3);
  EXPECT_TRUE(log.HasError(engine::FrameLog::kCannotWrite + file.string()));
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
