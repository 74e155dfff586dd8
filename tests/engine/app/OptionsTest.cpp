#include "engine/app/Options.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(Options, ParsesTheRunFlags) {
  engine::AppOptions options = engine::ParseOptions(
      {"--headless", "--seconds", "3", "--fps", "120", "--seed", "42", "--data-dir", "/tmp/x", "--set", "songServer=https://h:1/a=b"});
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.seconds, 3.0);
  EXPECT_EQ(options.fps, 120);
  EXPECT_EQ(options.seed, 42u);
  EXPECT_EQ(options.dataDir, std::filesystem::path("/tmp/x"));
  EXPECT_EQ(options.settings.at("songServer"), "https://h:1/a=b");
}

TEST(Options, RejectsBadArgumentsWithTheirName) {
  const std::vector<std::vector<std::string>> bad{
      {"--seconds"}, {"--seconds", "soon"}, {"--seconds", "-1"}, {"--fps", "0"}, {"--set", "novalue"}, {"--bogus"}};
  for (const auto& args : bad) {
    try {
      engine::ParseOptions(args);
      ADD_FAILURE() << args[0] << " was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(args[0]), std::string::npos) << e.what();
    }
  }
}

}  // namespace
