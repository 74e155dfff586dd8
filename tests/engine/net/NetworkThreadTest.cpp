// Transfers run on the network thread while the main thread aborts them or
// polls for their answers: whatever the thread is doing, an abort leaves no
// file and no answer, and answers come in the order the requests were made.
#include "engine/net/NetworkThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/NetTestSupport.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequests.h"

namespace {

using engine::WebRequest;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

bool WaitFor(const std::function<bool()>& condition, double seconds = 20) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Holds the network thread just before it renames a finished download into
// place, until the test lets it go. The state is shared with the hook, so a
// thread still leaving the hook after the gate is gone touches nothing freed.
class RenameGate {
public:
  RenameGate() : state_(std::make_shared<State>()) {
    engine::NetworkThread::SetBeforeRenameForTesting([state = state_](const std::filesystem::path& file) {
      std::unique_lock lock(state->mutex);
      state->held.push_back(file);
      state->changed.notify_all();
      state->changed.wait(lock, [&] { return state->open; });
    });
  }
  ~RenameGate() {
    Open();
    engine::NetworkThread::SetBeforeRenameForTesting({});
  }
  /// Waits until the thread holds a download of `file` at the gate.
  bool WaitUntilHeld(const std::filesystem::path& file) {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, std::chrono::seconds(20), [&] {
      return std::find(state_->held.begin(), state_->held.end(), file) != state_->held.end();
    });
  }
  void Open() {
    std::lock_guard lock(state_->mutex);
    state_->open = true;
    state_->changed.notify_all();
  }

private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::filesystem::path> held;
    bool open = false;
  };
  std::shared_ptr<State> state_;
};

class NetworkThreadTest : public testing_support::ServedFolderTest {
protected:
  void SetUp() override {
    ServedFolderTest::SetUp();
    std::filesystem::create_directories(base_ / "cache");
  }
  std::filesystem::path Cache(const std::string& name = "1001.mp3") const { return base_ / "cache" / name; }
  static std::filesystem::path Part(std::filesystem::path file) { return file += ".part"; }

  // Runs transfers until `request` is done, for a download of another file
  // made after it: the thread does one thing at a time, so by then it is
  // through with everything it was doing for earlier transfers.
  void LetTheThreadCatchUp() {
    auto marker = WebRequest::Download(SongUrl(), Cache("marker.mp3"));
    PollAll();
    ASSERT_TRUE(marker->IsDone());
    ASSERT_FALSE(marker->HasError()) << marker->Error();
  }
};

TEST_F(NetworkThreadTest, AnAbortMidBodyRemovesThePartFileAtOnceAndTheNextDownloadOfTheFileIsWhole) {
  engine::Settings::Get().Set("requestTimeoutSeconds", "30");
  for (const bool destroy : {false, true}) {
    bool answered = false;
    auto slow = WebRequest::Download(SongUrl("/slow/quavira/1001.mp3"), Cache());
    slow->OnDone([&](WebRequest&) { answered = true; });
    ASSERT_TRUE(WaitFor([&] {
      engine::WebRequests::Get().Poll();
      return slow->BytesReceived() > 0;
    }));
    if (destroy) {
      slow.reset();
    } else {
      slow->Abort();
    }
    EXPECT_FALSE(std::filesystem::exists(Part(Cache()))) << "destroy " << destroy;

    auto again = WebRequest::Download(SongUrl(), Cache());
    PollAll();
    EXPECT_FALSE(answered) << "destroy " << destroy;
    ASSERT_FALSE(again->HasError()) << again->Error();
    EXPECT_TRUE(ReadWholeFile(Cache()) == song_) << "destroy " << destroy << ": " << ReadWholeFile(Cache()).size();
    EXPECT_FALSE(std::filesystem::exists(Part(Cache()))) << "destroy " << destroy;
    std::filesystem::remove(Cache());
  }
}

TEST_F(NetworkThreadTest, AnAbortWhileTheFileGoesIntoPlaceLeavesNoFileAndCallsNoHandler) {
  for (const bool destroy : {false, true}) {
    RenameGate gate;
    bool answered = false;
    auto request = WebRequest::Download(SongUrl(), Cache());
    request->OnDone([&](WebRequest&) { answered = true; });
    ASSERT_TRUE(gate.WaitUntilHeld(Cache()));
    if (destroy) {
      request.reset();
    } else {
      request->Abort();
      EXPECT_EQ(request->Error(), WebRequest::kAborted);
    }
    gate.Open();
    LetTheThreadCatchUp();
    EXPECT_FALSE(answered) << "destroy " << destroy;
    EXPECT_FALSE(std::filesystem::exists(Cache())) << "destroy " << destroy;
    EXPECT_FALSE(std::filesystem::exists(Part(Cache()))) << "destroy " << destroy;
  }
}

TEST_F(NetworkThreadTest, AnAbortAfterTheRenameButBeforeThePollRemovesTheFile) {
  bool answered = false;
  auto request = WebRequest::Download(SongUrl(), Cache());
  request->OnDone([&](WebRequest&) { answered = true; });
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(Cache()); }));
  request->Abort();
  PollAll();
  EXPECT_FALSE(answered);
  EXPECT_FALSE(std::filesystem::exists(Cache()));
  EXPECT_FALSE(std::filesystem::exists(Part(Cache())));
}

TEST_F(NetworkThreadTest, HandlersOfTransfersFinishedByTheSamePollRunInTheOrderTheRequestsWereMade) {
  // The first is larger, so the thread most likely finishes it last.
  WriteWholeFile(root_ / "large.mp3", testing_support::NoiseBytes(4u << 20, 3));
  std::vector<std::string> order;
  auto first = WebRequest::Download(SongUrl("/large.mp3"), Cache("first.mp3"));
  first->OnDone([&](WebRequest&) { order.push_back("first"); });
  auto second = WebRequest::Download(SongUrl(), Cache("second.mp3"));
  second->OnDone([&](WebRequest&) { order.push_back("second"); });
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(Cache("first.mp3")) && std::filesystem::exists(Cache("second.mp3")); }));
  {
    // A third download reaching its rename shows the thread is through with
    // the first two (it does one thing at a time), without polling.
    RenameGate gate;
    auto third = WebRequest::Download(SongUrl(), Cache("third.mp3"));
    ASSERT_TRUE(gate.WaitUntilHeld(Cache("third.mp3")));
    engine::WebRequests::Get().Poll();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  }
  ASSERT_FALSE(first->HasError()) << first->Error();
  ASSERT_FALSE(second->HasError()) << second->Error();
}

}  // namespace
