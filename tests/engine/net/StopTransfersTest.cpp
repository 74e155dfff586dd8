// The application stops the network thread as it shuts down, so no transfer
// is still in TLS while the process's statics go; a later request (the next
// application in the same process) starts the thread again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/Settings.h"
#include "engine/net/NetTestSupport.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequests.h"

namespace {

using engine::WebRequest;

class StopTransfersTest : public testing_support::ServedFolderTest {};

TEST_F(StopTransfersTest, AStopMidBodyAnswersNothingAndTheNextRequestRunsOnANewThread) {
  engine::Settings::Get().Set("requestTimeoutSeconds", "30");
  const std::filesystem::path file = base_ / "1001.mp3";
  bool answered = false;
  auto slow = WebRequest::Download(SongUrl("/slow/quavira/1001.mp3"), file);
  slow->OnDone([&](WebRequest&) { answered = true; });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (slow->BytesReceived() == 0 && std::chrono::steady_clock::now() < deadline) {
    engine::WebRequests::Get().Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_GT(slow->BytesReceived(), 0u);

  engine::WebRequests::Get().StopTransfers();
  engine::WebRequests::Get().Poll();
  EXPECT_FALSE(answered);
  EXPECT_FALSE(slow->IsDone());
  slow.reset();

  auto again = WebRequest::Get(SongUrl(), engine::WebRequestKind::Bytes);
  PollAll();
  ASSERT_TRUE(again->IsDone());
  EXPECT_FALSE(again->HasError()) << again->Error();
  EXPECT_EQ(again->ResponseCode(), 200L);
}

}  // namespace
