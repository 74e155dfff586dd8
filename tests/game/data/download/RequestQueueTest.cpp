/*
 * Drives a queue against a local song server and checks that two records stay separate: the
 * requests still queued, and the uses counted for each address. DownLoadAsset adds a use and
 * DisposeDownAsset gives it back, so a use can outlive the request that fetched the content. Tests
 * queue work, step Frame to let transfers and the queue advance, then read the count, registration
 * and uses. Success and failure callbacks raise the same answers_ counter, so zero proves that
 * neither ran.
 */
#include "data/download/RequestQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/net/NetTestSupport.h"
#include "engine/net/WebRequests.h"

namespace {

class RequestQueueTest : public testing_support::ServedFolderTest {
protected:
  void Frame() {
    engine::WebRequests::Get().Poll();
    queue_.OnUpdaten();
  }
  // Checks the condition before stepping and gives up after the given real seconds. The short
  // sleep leaves time for the transfer to progress between frames.
  bool RunUntil(const std::function<bool()>& condition, double seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  /// Sent at 1 KB/s: still running for as long as a test lasts.
  std::string SlowUrl() const { return SongUrl("/slow/quavira/1001.mp3"); }

  // Each test owns a fresh queue, so its counts start at zero, while the transfers behind it go
  // through the shared WebRequests.
  RequestQueue queue_;
  int answers_ = 0;
  ObjectCallBack CountDone() {
    return ObjectCallBack([this](std::any) { ++answers_; });
  }
  StringCallBack CountFail() {
    return StringCallBack([this](std::string) { ++answers_; });
  }
};

TEST_F(RequestQueueTest, AnAddressGivenBackWhileLoadingAnswersNoOneAndItsLeavingSparesTheNextLoadOfTheAddress) {
  const std::string url = SlowUrl();
  queue_.DownLoadAsset(url, ContentType::Bytes, CountDone(), FloatCallBack(), CountFail());
  // Gives back the sole use. The address is forgotten at once, but the request itself stays queued
  // until a later pass, which is why the next load brings the count to 2.
  queue_.DisposeDownAsset(url);
  EXPECT_FALSE(queue_.IsRegistered(url));
  EXPECT_EQ(queue_.UseCount(url), 0);

  queue_.DownLoadAsset(url, ContentType::Bytes, CountDone(), FloatCallBack(), CountFail());
  EXPECT_EQ(queue_.Count(), 2u) << "a released request is not shared";
  // The released request ends as a failure without a transfer and leaves the
  // queue; the registration and use of the newer request of the same address stay.
  ASSERT_TRUE(RunUntil([&] { return queue_.Count() == 1; }));
  // Extra frames give a late answer from the released request the chance to show up.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(answers_, 0);
  // Cleaning up by address alone when the old request left would have removed the newer request's
  // registration as well.
  EXPECT_TRUE(queue_.IsRegistered(url));
  EXPECT_EQ(queue_.UseCount(url), 1);

  queue_.DownLoadAsset(url, ContentType::Bytes, CountDone(), FloatCallBack(), CountFail());
  EXPECT_EQ(queue_.Count(), 1u) << "the running request is shared";
  EXPECT_EQ(queue_.UseCount(url), 2);
}

TEST_F(RequestQueueTest, ALoadAskedForByTheHandlerOfItsAddressGetsTheContentAtOnceAndTheUsesOutliveTheRequest) {
  const std::string url = SongUrl();
  std::vector<std::string> bodies;
  auto body = [&](const std::any& content) {
    const auto& bytes = std::any_cast<const std::vector<std::uint8_t>&>(content);
    bodies.emplace_back(bytes.begin(), bytes.end());
  };
  queue_.DownLoadAsset(url, ContentType::Bytes, ObjectCallBack([&](std::any content) {
                         body(content);
                         // Asked for while the first answer is being delivered: the content is
                         // already there, so this handler runs before the call returns, and the
                         // address gains a second use.
                         queue_.DownLoadAsset(url, ContentType::Bytes, ObjectCallBack(body), FloatCallBack(),
                                              StringCallBack());
                         EXPECT_EQ(bodies.size(), 2u) << "answered inside the first handler";
                       }),
                       FloatCallBack(), StringCallBack());
  ASSERT_TRUE(RunUntil([&] { return queue_.Count() == 0; }));
  ASSERT_EQ(bodies.size(), 2u);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing the whole song.
  EXPECT_TRUE(bodies[0] == song_);
  EXPECT_TRUE(bodies[1] == song_);
  // The request has left; neither use was given back.
  EXPECT_FALSE(queue_.IsRegistered(url));
  // One use for each of the two DownLoadAsset calls, the nested one included.
  EXPECT_EQ(queue_.UseCount(url), 2);
}

TEST_F(RequestQueueTest, DisposeReleasesEveryRequestUnansweredAndKeepsTheUses) {
  const std::string url = SlowUrl();
  queue_.DownLoadAsset(url, ContentType::Bytes, CountDone(), FloatCallBack(), CountFail());
  bool left = false;
  // Queued directly, the request is not merged with the one for the same address and adds no use,
  // so the count checked after Dispose is 1, not 2.
  queue_.Queue(std::make_unique<AssetBundleLoadOperation>(SlowUrl(), ContentType::Bytes, CountDone(), FloatCallBack(),
                                                          CountFail()),
               RequestQueue::LeftCallBack([&](RequestQueue::RequestId) { left = true; }));
  queue_.Dispose();
  EXPECT_EQ(queue_.Count(), 0u);
  EXPECT_FALSE(queue_.IsRegistered(url));
  EXPECT_EQ(queue_.UseCount(url), 1);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(answers_, 0);
  // Dispose drops requests without running their leaving callback.
  EXPECT_FALSE(left);

  queue_.DownLoadAsset(url, ContentType::Bytes, CountDone(), FloatCallBack(), CountFail());
  // The use left from before does not stand in for a request: a new load still queues one, and the
  // queue works on after Dispose.
  EXPECT_EQ(queue_.Count(), 1u);
  EXPECT_TRUE(queue_.IsRegistered(url));
}

TEST_F(RequestQueueTest, ARequestThatEndsIsToldOfItsLeavingAfterThePassAndACancelledOneIsNot) {
  std::vector<RequestQueue::RequestId> left;
  auto tell = RequestQueue::LeftCallBack([&](RequestQueue::RequestId id) {
    // The queue is consistent again: the request is gone and new ones may be queued.
    EXPECT_EQ(queue_.Count(), 0u);
    left.push_back(id);
  });
  // Built with empty callbacks, so the leaving callback is the one signal these requests give.
  auto request = [&](const std::string& url) {
    return std::make_unique<AssetBundleLoadOperation>(url, ContentType::Bytes, ObjectCallBack(), FloatCallBack(),
                                                      StringCallBack());
  };
  const RequestQueue::RequestId finished = queue_.Queue(request(SongUrl()), tell);
  ASSERT_TRUE(RunUntil([&] { return !left.empty(); }));
  EXPECT_EQ(left, std::vector<RequestQueue::RequestId>{finished});

  left.clear();
  // A failed request leaves the same way as a finished one, and its id differs from the earlier
  // one even though that request is already gone.
  const RequestQueue::RequestId failed = queue_.Queue(request(SongUrl("/missing")), tell);
  ASSERT_TRUE(RunUntil([&] { return !left.empty(); }));
  EXPECT_EQ(left, std::vector<RequestQueue::RequestId>{failed});
  EXPECT_NE(failed, finished);

  left.clear();
  queue_.Queue(request(SlowUrl()), tell);
  // Lets the slow request go through one pass, so that it is cancelled after its start and not
  // while freshly queued.
  Frame();
  queue_.DisposeDownRequest();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_TRUE(left.empty());
}

}  // namespace
