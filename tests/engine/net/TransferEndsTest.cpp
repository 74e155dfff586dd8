#include "engine/net/TransferEnds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace engine::transfer_ends;

// The browser gives a failed answer's status, reason phrase and protocol
// apart; put together they must read as the status line curl hands the
// desktop, so a failure logs the same text on both.
TEST(TransferEndsTest, StatusLinesReadAsTheServerSentThem) {
  struct Case {
    const char* protocol;
    long status;
    const char* reason;
    const char* line;
  };
  const Case cases[] = {
      {"http/1.1", 404, "Not Found", "HTTP/1.1 404 Not Found"},
      {"http/1.0", 500, "Internal Server Error", "HTTP/1.0 500 Internal Server Error"},
      {"h2", 404, "", "HTTP/2 404"},
      {"h3", 403, "", "HTTP/3 403"},
      {"h3-29", 410, "", "HTTP/3 410"},
      {"", 404, "Not Found", "HTTP 404 Not Found"},
      {"spdy/3", 502, "", "HTTP 502"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StatusLine(HttpVersionOfProtocol(c.protocol), c.status, c.reason), c.line) << c.protocol;
    EXPECT_EQ(StatusFailure(StatusLine(HttpVersionOfProtocol(c.protocol), c.status, c.reason), c.status), c.line);
  }
  EXPECT_EQ(StatusFailure("", 404), "HTTP 404");
}

}  // namespace
