/*
 * Downloads files from local servers and checks what remains on disk after success, failure, an
 * abort or a killed process. A test starts a request, drives it by polling the shared WebRequests
 * object, then compares the request's state with the cache file and the .part file beside it. The
 * served folder's TLS server gives the ordinary answers, while scripted servers send raw bytes for
 * broken or unusual ones. Settings are global, so a test sets its time-out or size limit before it
 * makes the request, and the base fixture clears them afterwards.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <string>

#include "engine/net/NetTestSupport.h"
#include "engine/net/ScriptedSocketServer.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequests.h"

namespace {

using engine::WebRequest;
using testing_support::ReadWholeFile;
using testing_support::ScriptedSocketServer;
using testing_support::WriteWholeFile;

class DownloadTest : public testing_support::ServedFolderTest {
protected:
  std::filesystem::path Cache() const { return base_ / "cache" / "1001.mp3"; }
  std::filesystem::path Part() const { return base_ / "cache" / "1001.mp3.part"; }
  void SetUp() override {
    // The base set-up comes first because it deletes the whole base_ folder; a cache folder made
    // earlier would be lost.
    ServedFolderTest::SetUp();
    std::filesystem::create_directories(base_ / "cache");
  }
};

TEST_F(DownloadTest, ACompleteBodyIsRenamedIntoPlaceWithTheServedBytes) {
  auto request = WebRequest::Download(SongUrl(), Cache());
  PollAll();
  ASSERT_FALSE(request->HasError()) << request->Error();
  // Compared inside EXPECT_TRUE so that a mismatch prints the size and not 300 KB of noise.
  EXPECT_TRUE(ReadWholeFile(Cache()) == song_) << ReadWholeFile(Cache()).size();
  EXPECT_FALSE(std::filesystem::exists(Part()));
  EXPECT_EQ(std::any_cast<std::filesystem::path>(request->Content()), Cache());
}

TEST_F(DownloadTest, AFailedDownloadLeavesNoCacheFileAndNoTemporaryFile) {
  // Both scripted servers promise 100000 bytes and send 5000, so the transfer ends 95000 bytes
  // short; they differ only in how the connection ends.
  const std::string header = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n";
  ScriptedSocketServer cut(header + std::string(5000, 'x'), ScriptedSocketServer::Ending::Close);
  ScriptedSocketServer reset(header + std::string(5000, 'x'), ScriptedSocketServer::Ending::Reset);
  struct Case {
    const char* name;
    std::string url;
  };
  const Case cases[] = {
      {"404", SongUrl("/quavira/999.mp3")},
      {"500", SongUrl("/status/500")},
      {"body cut short", cut.Url()},
      {"connection reset", reset.Url()},
      {"untrusted host name", "https://127.0.0.2:" + std::to_string(server_->Port()) + "/quavira/1001.mp3"},
  };
  for (const Case& c : cases) {
    auto request = WebRequest::Download(c.url, Cache());
    PollAll();
    EXPECT_TRUE(request->HasError()) << c.name;
    EXPECT_FALSE(std::filesystem::exists(Cache())) << c.name;
    EXPECT_FALSE(std::filesystem::exists(Part())) << c.name;
  }
}

TEST_F(DownloadTest, AnAbortedDownloadLeavesNoFileAndCallsNoHandler) {
  // Long enough that the time-out cannot end the transfer before the test drops it.
  engine::Settings::Get().Set("requestTimeoutSeconds", "30");
  bool answered = false;
  auto request = WebRequest::Download(SongUrl("/slow/quavira/1001.mp3"), Cache());
  request->OnDone([&](WebRequest&) { answered = true; });
  for (int i = 0; i < 20; ++i) {
    engine::WebRequests::Get().Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Bytes have arrived, so the abort below hits a transfer in mid-body and not one that has yet to
  // start.
  EXPECT_GT(request->BytesReceived(), 0u);
  // Destroying the request is the abort here. The polling after it gives a handler that was
  // wrongly kept the chance to run and set answered.
  request.reset();
  PollAll();
  EXPECT_FALSE(answered);
  EXPECT_FALSE(std::filesystem::exists(Cache()));
  EXPECT_FALSE(std::filesystem::exists(Part()));
}

TEST_F(DownloadTest, AFullDiskFailsTheDownloadWithoutAFile) {
  // A file-size limit stands in for a full disk: writes past it fail with EFBIG.
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // The song is 300 KB, so writing fails after 64 KB. Only the soft limit is lowered: with the
  // hard limit kept, the process may raise it again.
  rlimit limit{64 * 1024, old.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  auto request = WebRequest::Download(SongUrl(), Cache());
  PollAll();
  // Restored before the checks, since a failing ASSERT leaves the test at once and the limit would
  // stay in force for later tests in this process.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
  ASSERT_TRUE(request->HasError());
  // rfind from position 0 is a prefix test; the text after the prefix is left open.
  EXPECT_EQ(request->Error().rfind(WebRequest::kFileWriteFailed, 0), 0u) << request->Error();
  EXPECT_FALSE(std::filesystem::exists(Cache()));
  EXPECT_FALSE(std::filesystem::exists(Part()));
}

TEST_F(DownloadTest, AProcessKilledMidDownloadLeavesNothingALaterRunWouldUse) {
  engine::Settings::Get().Set("requestTimeoutSeconds", "30");
  pid_t child = ::fork();
  if (child == 0) {
    auto request = WebRequest::Download(SongUrl("/slow/quavira/1001.mp3"), Cache());
    // About one second of polling (50 times 20 ms) before the kill. SIGKILL runs no destructors,
    // so whatever the child has put on disk by then stays there.
    for (int i = 0; i < 50; ++i) {
      engine::WebRequests::Get().Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Shows that the child died by a signal and did not leave in some other way.
  ASSERT_TRUE(WIFSIGNALED(status));
  // Only the final name is checked here, as a part may survive the kill. The download below must
  // cope with such a leftover, give the whole song and leave no part.
  EXPECT_FALSE(std::filesystem::exists(Cache()));

  auto again = WebRequest::Download(SongUrl(), Cache());
  PollAll();
  ASSERT_FALSE(again->HasError()) << again->Error();
  EXPECT_TRUE(ReadWholeFile(Cache()) == song_) << ReadWholeFile(Cache()).size();
  EXPECT_FALSE(std::filesystem::exists(Part()));
}

TEST_F(DownloadTest, ASlowDownloadThatKeepsMovingFinishesPastTheTimeOut) {
  // 64 KB at 16 KB/s takes about 4 s; the time-out is for silence, not for the whole.
  const std::string song = testing_support::NoiseBytes(64 * 1024, 3);
  WriteWholeFile(root_ / "quavira" / "1002.mp3", song);
  engine::Settings::Get().Set("requestTimeoutSeconds", "1");
  auto request = WebRequest::Download(SongUrl("/trickle/quavira/1002.mp3"), Cache());
  PollAll(30);
  ASSERT_FALSE(request->HasError()) << request->Error();
  EXPECT_TRUE(ReadWholeFile(Cache()) == song);
}

TEST_F(DownloadTest, ADownloadCutHalfWayGoesOnFromItsPartOrStartsAgain) {
  const std::string song = testing_support::NoiseBytes(200 * 1024, 11);
  const std::size_t half = song.size() / 2;
  struct Case {
    const char* name;
    bool honoursRanges;
    bool namesTheFile;  // sends an ETag, without which a part cannot be joined
    // Whether the second request should carry a Range header. That depends on the ETag alone: a
    // server that ignores ranges is still asked.
    bool rangeAsked;
  };
  const Case cases[] = {
      {"server honours ranges", true, true, true},
      {"server ignores ranges", false, true, true},
      {"file without a validator", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto head = [&](const char* status, std::size_t length, const std::string& extra) {
      return std::string("HTTP/1.1 ") + status + "\r\nContent-Length: " + std::to_string(length) +
             (c.namesTheFile ? "\r\nETag: \"v1\"" : "") + "\r\nAccept-Ranges: bytes\r\nConnection: close\r\n" + extra +
             "\r\n";
    };
    // Counts the answers given in this case: the first is the broken one, and later ones follow
    // what the client asks for.
    int connections = 0;
    ScriptedSocketServer server([&](const std::string& request) -> ScriptedSocketServer::Reply {
      // The first answer breaks off half-way through the body.
      if (connections++ == 0) return {head("200 OK", song.size(), "") + song.substr(0, half), ScriptedSocketServer::Ending::Reset};
      // With a song of 204800 bytes half is 102400, so the header looked for is "Range:
      // bytes=102400-".
      const std::string asked = "Range: bytes=" + std::to_string(half) + "-";
      if (c.honoursRanges && request.find(asked) != std::string::npos && request.find("If-Range: \"v1\"") != std::string::npos) {
        // Positions are inclusive, hence the size minus one: "bytes 102400-204799/204800", with
        // 102400 bytes of body.
        const std::string range = "Content-Range: bytes " + std::to_string(half) + "-" + std::to_string(song.size() - 1) +
                                  "/" + std::to_string(song.size()) + "\r\n";
        return {head("206 Partial Content", song.size() - half, range) + song.substr(half)};
      }
      // The whole song again. A client that appended this to its part would end up with 300 KB,
      // which the byte comparison below catches.
      return {head("200 OK", song.size(), "") + song};
    });
    auto request = WebRequest::Download(server.Url(), Cache());
    PollAll();
    ASSERT_FALSE(request->HasError()) << request->Error();
    EXPECT_TRUE(ReadWholeFile(Cache()) == song) << ReadWholeFile(Cache()).size();
    EXPECT_FALSE(std::filesystem::exists(Part()));
    // One broken transfer and one retry, which the request makes by itself: the test calls
    // Download once.
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1].find("Range: bytes=" + std::to_string(half) + "-") != std::string::npos, c.rangeAsked);
    // Otherwise the next case could pass on the file this one left.
    std::filesystem::remove(Cache());
  }
}

TEST_F(DownloadTest, AnAnswerLargerThanTheLimitIsRefusedWithoutAFile) {
  // The bodies are 3 MB, three times the limit.
  engine::Settings::Get().Set("downloadMaxMegabytes", "1");
  WriteWholeFile(root_ / "big.mp3", std::string(3u << 20, 'b'));
  // Without a Content-Length the limit is met by the bytes that arrive.
  ScriptedSocketServer unannounced("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(3u << 20, 'u'),
                                   ScriptedSocketServer::Ending::Close);
  for (const std::string& url : {SongUrl("/big.mp3"), unannounced.Url()}) {
    auto download = WebRequest::Download(url, Cache());
    // The same address is also read into memory, so the limit is checked for both kinds of
    // request.
    auto bytes = WebRequest::Get(url, engine::WebRequestKind::Bytes);
    PollAll();
    for (WebRequest* request : {download.get(), bytes.get()}) {
      ASSERT_TRUE(request->HasError()) << url;
      EXPECT_EQ(request->Error(), std::string(WebRequest::kTooLarge) + "1 MB") << url;
      EXPECT_LE(request->BytesReceived(), 1u << 20) << url;
    }
    EXPECT_FALSE(std::filesystem::exists(Cache())) << url;
    EXPECT_FALSE(std::filesystem::exists(Part())) << url;
  }
}

TEST_F(DownloadTest, AFailedDownloadKeepsAnEarlierFile) {
  // The file is there before the request is made, so a failure that cleared or truncated the
  // target would show.
  WriteWholeFile(Cache(), "earlier");
  auto request = WebRequest::Download(SongUrl("/quavira/999.mp3"), Cache());
  PollAll();
  EXPECT_EQ(request->Error(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(ReadWholeFile(Cache()), "earlier");
}

}  // namespace

namespace {

// A body big enough that putting it on disk takes a while, so the steps
// after the transfer are often still running when the test acts.
class DownloadCommitTest : public DownloadTest {
protected:
  static constexpr std::size_t kBigSize = 8u << 20;
  void SetUp() override {
    DownloadTest::SetUp();
    big_ = testing_support::NoiseBytes(kBigSize, 5);
    WriteWholeFile(root_ / "big.mp3", big_);
  }
  // Polls until the whole body arrived (the file may still be going into place).
  static void PollUntilReceived(WebRequest& request, std::size_t size) {
    // Gives up after 20000 rounds of at least 1 ms, about 20 seconds or more. IsDone ends the loop
    // early for a request that failed, whose byte count would never reach size.
    for (int i = 0; i < 20000 && request.BytesReceived() < size && !request.IsDone(); ++i) {
      engine::WebRequests::Get().Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  std::string big_;
};

TEST_F(DownloadCommitTest, AnAbortOnceTheBodyArrivedCallsNoHandlerAndLeavesNoFile) {
  int aborted = 0;
  // Whether an attempt catches the file on its way is a matter of timing, so there are several;
  // those that finish first are skipped and not counted.
  for (int attempt = 0; attempt < 5; ++attempt) {
    // An attempt that finished before it could be aborted left its file in place.
    std::filesystem::remove(Cache());
    // Declared before the request so that it outlives the handler, which holds a reference to it.
    bool answered = false;
    auto request = WebRequest::Download(SongUrl("/big.mp3"), Cache());
    request->OnDone([&](WebRequest&) { answered = true; });
    PollUntilReceived(*request, kBigSize);
    ASSERT_EQ(request->BytesReceived(), kBigSize);
    // curl reports the end of the transfer at the next poll, which starts putting the file in place.
    engine::WebRequests::Get().Poll();
    if (request->IsDone()) continue;  // already in place: nothing left to abort
    ++aborted;
    // Unlike a reset, Abort keeps the request object, so its error can be read below.
    request->Abort();
    // Time for a worker that ignored the abort to rename the file after all.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    PollAll();
    EXPECT_FALSE(answered);
    EXPECT_EQ(request->Error(), WebRequest::kAborted);
    EXPECT_FALSE(std::filesystem::exists(Cache())) << "attempt " << attempt;
    EXPECT_FALSE(std::filesystem::exists(Part())) << "attempt " << attempt;
  }
  // With 8 MB to put on disk, at least one attempt catches the worker.
  EXPECT_GT(aborted, 0);
}

TEST_F(DownloadCommitTest, AProcessKilledWhileTheFileGoesIntoPlaceLeavesNoFileOrTheWholeFile) {
  pid_t child = ::fork();
  if (child == 0) {
    auto request = WebRequest::Download(SongUrl("/big.mp3"), Cache());
    PollUntilReceived(*request, kBigSize);
    engine::WebRequests::Get().Poll();
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  // Both outcomes are right, depending on when the kill lands. What must not appear under the
  // final name is a file with only some of the bytes.
  if (std::filesystem::exists(Cache())) {
    EXPECT_TRUE(ReadWholeFile(Cache()) == big_) << ReadWholeFile(Cache()).size();
  }
}

}  // namespace
