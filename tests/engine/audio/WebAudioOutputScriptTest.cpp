// The browser build's audio output script (web/audio-output.js), run with
// node: which of the context's latency figures it reads in each browser.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "support/GameHarness.h"
#include "support/RunProgram.h"

namespace {

struct Browser {
  const char* name;
  const char* agent;
  bool readsLatency;
};

// Firefox reads its output latency on the page's thread under the lock its
// audio callback takes, and can hang the page doing so: the script must not
// touch `outputLatency` or `getOutputTimestamp()` there, and must still give
// a position from `currentTime`.
TEST(WebAudioOutputScript, ReadsTheOutputLatencyOnlyWhereThatCannotHangThePage) {
  const std::vector<Browser> browsers = {
      {"Firefox on Linux", "Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0", false},
      {"Firefox on Android", "Mozilla/5.0 (Android 14; Mobile; rv:128.0) Gecko/128.0 Firefox/128.0", false},
      {"Chrome on Android",
       "Mozilla/5.0 (Linux; Android 10; K) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 Mobile Safari/537.36",
       true},
      {"Safari on iOS",
       "Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 "
       "Mobile/15E148 Safari/604.1",
       true},
  };
  testing_support::TempDir dir;
  nlohmann::json agents = nlohmann::json::array();
  for (const Browser& browser : browsers) agents.push_back(browser.agent);
  const std::string file = (dir.Path() / "agents.json").string();
  std::ofstream(file) << agents.dump();
  const testing_support::ProgramResult run = testing_support::RunProgram(
      PULSETRACK_NODE, {PULSETRACK_SOURCE_DIR "/tests/support/web-audio-timestamp.js",
                        PULSETRACK_SOURCE_DIR "/web/audio-output.js", file});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json results = nlohmann::json::parse(run.out);
  ASSERT_EQ(results.size(), browsers.size());
  for (std::size_t i = 0; i < browsers.size(); ++i) {
    const Browser& browser = browsers[i];
    const nlohmann::json& result = results[i];
    SCOPED_TRACE(browser.name);
    EXPECT_EQ(result["readable"], browser.readsLatency);
    EXPECT_EQ(result["read"]["outputLatency"], browser.readsLatency);
    EXPECT_EQ(result["read"]["getOutputTimestamp"], browser.readsLatency);
    ASSERT_TRUE(result["valid"].get<bool>());
    const std::vector<double> out = result["out"].get<std::vector<double>>();
    if (browser.readsLatency) {
      // The output timestamp: context position 2.4 s heard at 3.99 s of the page's clock.
      EXPECT_DOUBLE_EQ(out[0], 2.4);
      EXPECT_DOUBLE_EQ(out[1], 3.99);
      EXPECT_DOUBLE_EQ(out[3], 0.03);
    } else {
      // The context's time less its base latency, now.
      EXPECT_DOUBLE_EQ(out[0], 2.49);
      EXPECT_DOUBLE_EQ(out[1], 4.0);
      EXPECT_DOUBLE_EQ(out[3], 0.0);
    }
    EXPECT_DOUBLE_EQ(out[2], 1.0);
    EXPECT_DOUBLE_EQ(out[4], 0.01);
  }
}

}  // namespace
