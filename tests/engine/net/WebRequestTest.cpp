/*
 * Drives WebRequest from Get to its result, against the fixture's server, ScriptedSocketServer and
 * local files. Requests start at once and run side by side; Poll or PollAll on the test's thread
 * then delivers progress, results and OnDone handlers, so a test reads a result only after
 * polling. Time-outs and the CA file come from the shared Settings and must be set before the Get
 * that should use them. The later tests swap in decoders that hold their callbacks, so a test
 * decides when, or after what, an audio clip is answered.
 */
#include "engine/net/WebRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <chrono>
#include <thread>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Settings.h"
#include "engine/net/AudioClipDecoder.h"
#include "engine/net/WebRequests.h"
#include "engine/net/NetTestSupport.h"
#include "engine/net/ScriptedSocketServer.h"

namespace {

using engine::WebRequest;
using engine::WebRequestKind;
using testing_support::ScriptedSocketServer;
using testing_support::WriteWholeFile;

// Adds nothing to its base, which supplies song_, root_, server_, SongUrl and PollAll.
class WebRequestTest : public testing_support::ServedFolderTest {};

// Lets a received body be compared with song_ directly.
std::string AsString(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Both requests are in flight together, so the same body has to arrive intact as bytes and as
// text.
TEST_F(WebRequestTest, DeliversTheServedBodyWithStatus200AndFullProgress) {
  auto bytes = WebRequest::Get(SongUrl(), WebRequestKind::Bytes);
  auto text = WebRequest::Get(SongUrl(), WebRequestKind::Text);
  // Completion is delivered by polling, so a request cannot be done straight after Get.
  EXPECT_FALSE(bytes->IsDone());
  PollAll();
  ASSERT_TRUE(bytes->IsDone());
  EXPECT_FALSE(bytes->HasError()) << bytes->Error();
  EXPECT_EQ(bytes->ResponseCode(), 200);
  EXPECT_FLOAT_EQ(bytes->Progress(), 1.0f);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both whole bodies; only the
  // received size is shown.
  EXPECT_TRUE(AsString(std::any_cast<const std::vector<std::uint8_t>&>(bytes->Content())) == song_) << AsString(std::any_cast<const std::vector<std::uint8_t>&>(bytes->Content())).size();
  EXPECT_TRUE(std::any_cast<const std::string&>(text->Content()) == song_);
}

TEST_F(WebRequestTest, ProgressRisesFromZeroToOneWhileTheBodyArrives) {
  engine::Settings::Get().Set("requestTimeoutSeconds", "30");
  // Only the song's first 4096 bytes are served, which keeps the slow download short.
  WriteWholeFile(root_ / "small.bin", song_.substr(0, 4096));
  auto request = WebRequest::Get(SongUrl("/slow/small.bin"), WebRequestKind::Bytes);
  std::vector<float> seen;
  while (!request->IsDone()) {
    engine::WebRequests::Get().Poll();
    // Sampled after Poll, so the last entry is taken once the request has completed and must be 1.
    seen.push_back(request->Progress());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_FALSE(request->HasError()) << request->Error();
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // Sorted values alone would also accept a jump straight from 0 to 1, so at least one sample must
  // lie strictly between.
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float p) { return p > 0.0f && p < 1.0f; }));
  EXPECT_FLOAT_EQ(seen.back(), 1.0f);
}

struct FailureCase {
  const char* name;
  std::string path;
  std::string expectedError;  // exact when the server names it; a part of curl's text otherwise
  // True compares the whole error text; false only looks for expectedError somewhere inside it.
  bool exact;
};

TEST_F(WebRequestTest, FailuresCarryTheStatusLineOrCurlsText) {
  const FailureCase cases[] = {
      {"missing file", "/quavira/999.mp3", "HTTP/1.1 404 Not Found", true},
      {"server error", "/status/500", "HTTP/1.1 500 Internal Server Error", true},
      {"redirect loop", "/loop", "Maximum (32) redirects followed", false},
  };
  for (const FailureCase& c : cases) {
    auto request = WebRequest::Get(SongUrl(c.path), WebRequestKind::Bytes);
    PollAll();
    ASSERT_TRUE(request->IsDone()) << c.name;
    ASSERT_TRUE(request->HasError()) << c.name;
    if (c.exact) {
      EXPECT_EQ(request->Error(), c.expectedError) << c.name;
    } else {
      EXPECT_NE(request->Error().find(c.expectedError), std::string::npos) << c.name << ": " << request->Error();
    }
    // A failed request leaves Content empty, even where the server sent an error page along with
    // the status.
    EXPECT_FALSE(request->Content().has_value()) << c.name;
  }
}

TEST_F(WebRequestTest, FollowsARedirectToTheSong) {
  auto request = WebRequest::Get(SongUrl("/redirect/quavira/1001.mp3"), WebRequestKind::Text);
  PollAll();
  ASSERT_FALSE(request->HasError()) << request->Error();
  EXPECT_EQ(request->ResponseCode(), 200);
  EXPECT_TRUE(request->Text() == song_) << request->Text().size();
}

TEST_F(WebRequestTest, CertificatesThatDoNotValidateFailTheRequest) {
  struct Case {
    // Names the case in failure messages.
    const char* name;
    bool trustCa;
    std::string url;
  };
  const Case cases[] = {
      {"untrusted CA", false, SongUrl()},
      {"wrong host name", true, "https://127.0.0.2:" + std::to_string(server_->Port()) + "/quavira/1001.mp3"},
  };
  for (const Case& c : cases) {
    // Set again for each case: the first must fail on the unknown CA, while the second trusts the
    // CA and so can only fail on the host name.
    engine::Settings::Get().Set("caBundle", c.trustCa ? server_->CaFile().string() : "");
    auto request = WebRequest::Get(c.url, WebRequestKind::Bytes);
    PollAll();
    ASSERT_TRUE(request->HasError()) << c.name;
    EXPECT_NE(request->Error().find("SSL"), std::string::npos) << c.name << ": " << request->Error();
    // Bytes may be called on a failed request and then gives an empty body.
    EXPECT_TRUE(request->Bytes().empty()) << c.name;
  }
}

TEST_F(WebRequestTest, AServerThatSendsNothingFailsAtTheTimeOutSetting) {
  engine::Settings::Get().Set("requestTimeoutSeconds", "1");
  // One accepts and never answers; the other never even finishes the TLS handshake.
  ScriptedSocketServer silent("", ScriptedSocketServer::Ending::Silent);
  // Holds the connection open without a word, so the client's TLS greeting gets no reply.
  ScriptedSocketServer mute("", ScriptedSocketServer::Ending::Silent);
  auto plain = WebRequest::Get(silent.Url(), WebRequestKind::Bytes);
  std::string tlsUrl = mute.Url();
  tlsUrl.replace(0, 4, "https");
  auto tls = WebRequest::Get(tlsUrl, WebRequestKind::Bytes);
  const auto start = std::chrono::steady_clock::now();
  PollAll(10);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(plain->HasError());
  // The message carries the setting's value, here "1 s" after the fixed text.
  EXPECT_EQ(plain->Error(), std::string(WebRequest::kSilent) + "1 s");
  ASSERT_TRUE(tls->HasError());
  // The two requests wait at the same time, so a limit of 1 s ends both well within 5 s. The bound
  // is loose to allow for a busy machine.
  EXPECT_LT(seconds, 5.0);
}

TEST_F(WebRequestTest, LocalFilesAreReadWithStatus200) {
  auto found = WebRequest::Get("file://" + (root_ / "quavira" / "1001.mp3").string(), WebRequestKind::Bytes);
  auto missing = WebRequest::Get("file://" + (root_ / "none.mp3").string(), WebRequestKind::Bytes);
  PollAll();
  ASSERT_FALSE(found->HasError()) << found->Error();
  EXPECT_EQ(found->ResponseCode(), 200);
  EXPECT_TRUE(AsString(found->Bytes()) == song_) << AsString(found->Bytes()).size();
  EXPECT_TRUE(missing->HasError());
  // No particular code is required of a missing file, only that it does not look like a success.
  EXPECT_NE(missing->ResponseCode(), 200);
}

TEST_F(WebRequestTest, BrokenConnectionsFailWithCurlsText) {
  // Promises 100000 bytes while the servers below send 1000, so the client is still owed 99000
  // when the connection ends.
  const std::string header = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n";
  ScriptedSocketServer cut(header + std::string(1000, 'x'), ScriptedSocketServer::Ending::Close);
  ScriptedSocketServer reset(header + std::string(1000, 'x'), ScriptedSocketServer::Ending::Reset);
  auto cutShort = WebRequest::Get(cut.Url(), WebRequestKind::Bytes);
  auto wasReset = WebRequest::Get(reset.Url(), WebRequestKind::Bytes);
  PollAll();
  EXPECT_TRUE(cutShort->HasError());
  EXPECT_NE(cutShort->Error().find("bytes remaining"), std::string::npos) << cutShort->Error();
  EXPECT_TRUE(wasReset->HasError());
  // The 1000 bytes that may have arrived before the reset are not handed out as content.
  EXPECT_FALSE(wasReset->Content().has_value());
}

TEST_F(WebRequestTest, AudioClipsGoThroughTheInstalledDecoder) {
  std::vector<std::string> decoded;
  // Stands in for a real decoder and decides by size: a body as long as the song succeeds, the two
  // bytes of bad.mp3 fail.
  engine::SetAudioClipDecoder([&](std::vector<std::uint8_t> bytes, std::string name, auto done, auto fail) {
    decoded.push_back(name);
    if (bytes.size() == song_.size()) done(std::any(std::string("clip")));
    else fail("not audio");
  });
  WriteWholeFile(root_ / "bad.mp3", "xx");
  auto good = WebRequest::Get(SongUrl(), WebRequestKind::AudioClip);
  auto bad = WebRequest::Get(SongUrl("/bad.mp3"), WebRequestKind::AudioClip);
  PollAll();
  // Removes the decoder, which holds references to this test's locals. The next request also needs
  // it gone.
  engine::SetAudioClipDecoder({});
  auto raw = WebRequest::Get(SongUrl(), WebRequestKind::AudioClip);
  PollAll();

  // Still two: the request made without a decoder did not reach the old one, and its content is
  // the raw bytes.
  EXPECT_EQ(decoded.size(), 2u);
  EXPECT_EQ(std::any_cast<std::string>(good->Content()), "clip");
  EXPECT_EQ(bad->Error(), "not audio");
  EXPECT_TRUE(AsString(std::any_cast<const std::vector<std::uint8_t>&>(raw->Content())) == song_) << AsString(std::any_cast<const std::vector<std::uint8_t>&>(raw->Content())).size();
}

TEST_F(WebRequestTest, HandlersRunOnlyInsidePollAndNeverAfterAbort) {
  int answered = 0;
  auto request = WebRequest::Get(SongUrl(), WebRequestKind::Bytes);
  request->OnDone([&](WebRequest& done) { ++answered; });
  auto aborted = WebRequest::Get(SongUrl(), WebRequestKind::Bytes);
  aborted->OnDone([&](WebRequest&) { ++answered; });
  // Aborted before any Poll, so its handler must stay silent although the other request to the
  // same address completes.
  aborted->Abort();
  EXPECT_EQ(answered, 0);
  PollAll();
  // The single call comes from the request that was not aborted.
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(aborted->Error(), WebRequest::kAborted);
}

}  // namespace

namespace {

// Decoders that record what they were handed and answer only when told to.
struct RecordingDecoders {
  std::vector<std::string> bodies;
  std::vector<std::filesystem::path> files;
  // Shared by both decoders, so an index here follows the order of the calls and need not match an
  // index in bodies or files.
  std::vector<std::function<void(std::any)>> answers;
  void Install() {
    // The first decoder takes bodies already in memory, the second takes the path of a local file.
    // Both capture this, so the object must stay where it is while installed.
    engine::SetAudioClipDecoder(
        [this](std::vector<std::uint8_t> bytes, std::string, auto done, auto) {
          bodies.push_back(AsString(bytes));
          answers.push_back(done);
        },
        [this](std::filesystem::path file, std::string, auto done, auto) {
          files.push_back(file);
          answers.push_back(done);
        });
  }
  // Uninstalls the decoders before the vectors they write to are destroyed.
  ~RecordingDecoders() { engine::SetAudioClipDecoder({}); }
};

TEST_F(WebRequestTest, LocalAudioClipFilesGoToTheFileDecoderUnreadWithStatus200) {
  RecordingDecoders decoders;
  decoders.Install();
  const std::filesystem::path song = root_ / "quavira" / "1001.mp3";
  int answered = 0;
  auto request = WebRequest::Get("file://" + song.string(), WebRequestKind::AudioClip);
  request->OnDone([&](WebRequest&) { ++answered; });
  // A plain path without a scheme is treated as a local file too.
  auto bare = WebRequest::Get(song.string(), WebRequestKind::AudioClip);
  engine::WebRequests::Get().Poll();
  ASSERT_EQ(decoders.files.size(), 2u);
  EXPECT_EQ(decoders.files[0], song);
  EXPECT_TRUE(decoders.bodies.empty()) << "the main thread read the file";
  EXPECT_FALSE(request->IsDone());
  // Progress must stay below 1 while the decoder still owes its answer.
  EXPECT_LT(request->Progress(), 1.0f);
  // Answers outside Poll, as a decoder finishing by itself would. The result has to wait for the
  // next Poll before the handler runs.
  decoders.answers[0](std::any(std::string("clip")));
  EXPECT_EQ(answered, 0) << "handlers run only inside Poll";
  engine::WebRequests::Get().Poll();
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(request->ResponseCode(), 200);
  // The size is reported although the bytes decoder was never given a body.
  EXPECT_EQ(request->BytesReceived(), song_.size());
  EXPECT_FLOAT_EQ(request->Progress(), 1.0f);
  EXPECT_EQ(std::any_cast<std::string>(request->Content()), "clip");
}

TEST_F(WebRequestTest, LocalAudioClipFilesThatCannotBeOpenedFailWithCurlsText) {
  RecordingDecoders decoders;
  decoders.Install();
  const std::string missing = (root_ / "none.mp3").string();
  for (const std::string& url : {"file://" + missing, missing}) {
    auto clip = WebRequest::Get(url, WebRequestKind::AudioClip);
    // Serves as the reference: a clip must fail with the same text and code as a plain read of the
    // same address.
    auto bytes = WebRequest::Get(url, WebRequestKind::Bytes);
    PollAll();
    ASSERT_TRUE(clip->HasError()) << url;
    EXPECT_EQ(clip->Error(), bytes->Error()) << url;
    EXPECT_EQ(clip->ResponseCode(), bytes->ResponseCode()) << url;
  }
  // The failure has to be found before the decoder is called.
  EXPECT_TRUE(decoders.files.empty());
}

TEST_F(WebRequestTest, ADecoderAnswerAfterAbortIsDropped) {
  RecordingDecoders decoders;
  decoders.Install();
  bool answered = false;
  auto fromFile = WebRequest::Get((root_ / "quavira" / "1001.mp3").string(), WebRequestKind::AudioClip);
  auto fromServer = WebRequest::Get(SongUrl(), WebRequestKind::AudioClip);
  for (WebRequest* request : {fromFile.get(), fromServer.get()}) request->OnDone([&](WebRequest&) { answered = true; });
  // Both sit with the decoders, which answer only below.
  for (int i = 0; i < 2000 && decoders.answers.size() < 2; ++i) {
    // Waits for the server's body to reach its decoder, for at most 2000 rounds of 5 ms, about 10
    // s.
    engine::WebRequests::Get().Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(decoders.answers.size(), 2u);
  EXPECT_TRUE(decoders.bodies.at(0) == song_);
  // One request is aborted but kept, the other is destroyed outright; the callbacks in answers
  // outlive both.
  fromFile->Abort();
  fromServer.reset();
  // Calling a callback whose request is gone must do nothing, neither crash nor queue a handler
  // for the Poll below.
  for (auto& answer : decoders.answers) answer(std::any(std::string("late clip")));
  engine::WebRequests::Get().Poll();
  EXPECT_FALSE(answered);
  EXPECT_EQ(fromFile->Error(), WebRequest::kAborted);
  EXPECT_FALSE(fromFile->Content().has_value());
}

}  // namespace
