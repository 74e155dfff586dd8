/*
 * Drives song and file downloads against a local web server, a folder of packaged files and a
 * writable cache folder. A test hands callbacks to the shared AssetBundleManager and then pumps
 * frames until an answer arrives, because transfers advance with the frames. The tests follow a
 * song from package, cache or server to its clip, and check that failed and cancelled transfers
 * leave no file or queue entry behind. The manager, the settings and the clip decoder are global,
 * so a test has to set those it depends on before it starts a play.
 */
#include "data/download/AssetBundleManager.h"
#include "data/download/SongLoader.h"

#include <gtest/gtest.h>

#include "game/data/download/DownloadFixture.h"
#include "engine/net/AudioClipDecoder.h"
#include "engine/net/ScriptedSocketServer.h"

namespace {

using testing_support::ClipBytes;

// Collects the answers to one play. The handlers capture this, so the object must stay in place
// until the transfer has ended or been cancelled. Lists rather than flags let a test notice a
// handler that is called twice.
struct SongResult {
  std::vector<std::string> clips;
  std::vector<float> progress;
  std::vector<std::string> fails;
  ObjectCallBack Done() {
    // The clip arrives as std::any and is stored as its bytes, so it can be compared directly with
    // file contents.
    return ObjectCallBack([this](std::any clip) { clips.push_back(ClipBytes(clip)); });
  }
  FloatCallBack Progress() {
    return FloatCallBack([this](float p) { progress.push_back(p); });
  }
  StringCallBack Fail() {
    return StringCallBack([this](std::string text) { fails.push_back(text); });
  }
};

class AssetBundleManagerTest : public testing_support::DownloadFixture {
protected:
  void Play(int songId, SongResult& result) {
    AssetBundleManager::Instance().DownLoadSong(songId, result.Done(), result.Progress(), result.Fail());
  }
  /// Runs frames until `result` has a clip or a tip was shown.
  bool RunUntilAnswered(const SongResult& result) {
    return RunUntil([&] { return !result.clips.empty() || !tips_.empty(); });
  }
  std::filesystem::path CacheFile(int id) const { return writable_ / "Song" / (std::to_string(id) + ".mp3"); }
  // The failure and cancel tests check this name as well as the final one, so that a partial
  // download is not left behind either.
  std::filesystem::path PartFile(int id) const { return writable_ / "Song" / (std::to_string(id) + ".mp3.part"); }
};

TEST_F(AssetBundleManagerTest, FirstPlayCachesTheSongAndReportsProgressTwiceThenTheSecondPlayAsksNoServer) {
  LoadTables();
  SongResult first;
  Play(1001, first);
  ASSERT_TRUE(RunUntilAnswered(first));
  ASSERT_EQ(first.clips.size(), 1u);
  // EXPECT_TRUE around the comparison does not print the operands, so a mismatch does not dump a
  // whole song into the output.
  EXPECT_TRUE(first.clips[0] == song_);
  EXPECT_TRUE(testing_support::ReadWholeFile(CacheFile(1001)) == song_);
  EXPECT_EQ(std::count(first.progress.begin(), first.progress.end(), 1.0f), 2) << "download, then the local read";
  // nginx writes its log line just after the answer.
  EXPECT_TRUE(RunUntil([&] { return server_->RequestCount("/quavira/1001.mp3") == 1; }, 5));

  SongResult second;
  Play(1001, second);
  ASSERT_TRUE(RunUntil([&] { return !second.clips.empty(); }));
  EXPECT_TRUE(second.clips[0] == song_);
  // Still 1 after the second play: the clip came from the cache file.
  EXPECT_EQ(server_->RequestCount("/quavira/1001.mp3"), 1);
  EXPECT_TRUE(tips_.empty());
  EXPECT_EQ(AssetBundleManager::Instance().QueueCount(), 0u);
}

TEST_F(AssetBundleManagerTest, APackagedSongIsReadFromThePackageEvenWhenACachedCopyExists) {
  LoadTables();
  // The cached text differs from the packaged song, so the bytes delivered show which of the two
  // was read.
  testing_support::WriteWholeFile(CacheFile(1002), "cached copy");
  SongResult result;
  Play(1002, result);
  ASSERT_TRUE(RunUntil([&] { return !result.clips.empty(); }));
  EXPECT_TRUE(result.clips[0] == packagedSong_);
}

TEST_F(AssetBundleManagerTest, TwoPlaysInOneFrameShareOneTransferAndFreeTheAddress) {
  LoadTables();
  SongResult a, b;
  Play(1002, a);
  Play(1002, b);
  // Both plays resolve to the same address, so the second joins the queued transfer and adds its
  // handlers to it.
  EXPECT_EQ(AssetBundleManager::Instance().QueueCount(), 1u);
  ASSERT_TRUE(RunUntil([&] { return !a.clips.empty() && !b.clips.empty(); }));
  EXPECT_EQ(a.clips.size(), 1u);
  EXPECT_EQ(b.clips.size(), 1u);
  const std::string packagedAddress = (packaged_ / "Song" / "1002.mp3").string();
  EXPECT_FALSE(AssetBundleManager::Instance().IsRegistered(packagedAddress));
  // A count left above 0 would mean that one of the two users was not released after delivery.
  EXPECT_EQ(AssetBundleManager::Instance().UseCount(packagedAddress), 0);
}

TEST_F(AssetBundleManagerTest, AFailedDownloadGivesItsTextToTheCallerOnceAndLeavesNoCacheFile) {
  using testing_support::ScriptedSocketServer;
  // Promises 100000 bytes while the scripted servers send 3000, so the client can tell that the
  // body is incomplete.
  const std::string header = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n";
  ScriptedSocketServer cut(header + std::string(3000, 'x'), ScriptedSocketServer::Ending::Close);
  ScriptedSocketServer reset(header + std::string(3000, 'x'), ScriptedSocketServer::Ending::Reset);
  ScriptedSocketServer silent("", ScriptedSocketServer::Ending::Silent);
  const std::string port = std::to_string(server_->Port());
  struct Case {
    const char* name;
    std::string server;
    std::string setting, value;
    std::string tipPart;
  };
  // Each row fails at a different stage: HTTP status, body, connection, timeout, certificate or
  // redirects. The wrong host row keeps the same port and changes just the host, so it is the
  // certificate check that refuses it.
  const Case cases[] = {
      {"404", server_->BaseUrl() + "/missing", "", "", "HTTP/1.1 404 Not Found"},
      {"500", server_->BaseUrl() + "/status500", "", "", "HTTP/1.1 500 Internal Server Error"},
      {"body cut short", cut.Url(""), "", "", "bytes remaining"},
      {"connection reset", reset.Url(""), "", "", ""},
      {"no answer", silent.Url(""), "requestTimeoutSeconds", "1", "the server did not answer. the server sent nothing for 1 s"},
      {"untrusted CA", server_->BaseUrl(), "caBundle", "", "SSL"},
      {"wrong host name", "https://127.0.0.2:" + port, "", "", "SSL"},
      {"redirect loop", server_->BaseUrl() + "/loop", "", "", "redirects"},
  };
  LoadTables();
  for (const Case& c : cases) {
    tips_.clear();
    // Settings outlive a round, so the defaults are restored first and the row's own value is
    // applied last. Otherwise the 1 s timeout of the "no answer" row would carry over to the rows
    // after it.
    engine::Settings::Get().Set("caBundle", server_->CaFile().string());
    engine::Settings::Get().Set("requestTimeoutSeconds", "20");
    engine::Settings::Get().Set("songServer", c.server);
    if (!c.setting.empty()) engine::Settings::Get().Set(c.setting, c.value);
    SongResult result;
    Play(1001, result);
    ASSERT_TRUE(RunUntil([&] { return !result.fails.empty(); })) << c.name;
    // A few more frames give a repeated failure call or a late tip the chance to show up before
    // the counts are checked.
    for (int i = 0; i < 5; ++i) Frame();
    // The caller hears of the failure (and shows it): the screen waiting for the song can close.
    ASSERT_EQ(result.fails.size(), 1u) << c.name;
    EXPECT_NE(result.fails[0].find(c.tipPart), std::string::npos) << c.name << ": " << result.fails[0];
    EXPECT_TRUE(tips_.empty()) << c.name;
    EXPECT_TRUE(result.clips.empty()) << c.name;
    EXPECT_FALSE(std::filesystem::exists(CacheFile(1001))) << c.name;
    EXPECT_FALSE(std::filesystem::exists(PartFile(1001))) << c.name;
  }
}

TEST_F(AssetBundleManagerTest, ARedirectedSongServerIsFollowed) {
  LoadTables();
  engine::Settings::Get().Set("songServer", server_->BaseUrl() + "/redirect");
  SongResult result;
  Play(1001, result);
  ASSERT_TRUE(RunUntilAnswered(result));
  ASSERT_EQ(result.clips.size(), 1u);
  EXPECT_TRUE(result.clips[0] == song_);
}

TEST_F(AssetBundleManagerTest, CancellingMidDownloadCallsNoHandlerWritesNoFileAndTheNextPlayStartsAfresh) {
  LoadTables();
  engine::Settings::Get().Set("songServer", server_->BaseUrl() + "/slow");
  SongResult cancelled;
  Play(1001, cancelled);
  // Thirty frames with 10 ms pauses take at least 0.3 s, so the slow transfer has been started by
  // the time it is cancelled.
  for (int i = 0; i < 30; ++i) {
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  AssetBundleManager::Instance().DisposeDownRequest();
  // Callbacks are delivered during frames, so these would bring out one that survived the cancel.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_TRUE(cancelled.clips.empty());
  EXPECT_TRUE(cancelled.fails.empty());
  EXPECT_TRUE(tips_.empty());
  EXPECT_FALSE(std::filesystem::exists(CacheFile(1001)));
  EXPECT_FALSE(std::filesystem::exists(PartFile(1001)));

  engine::Settings::Get().Set("songServer", server_->BaseUrl());
  SongResult again;
  // Uses the same song id as the cancelled play, so a leftover registration or partial file would
  // get in its way.
  Play(1001, again);
  ASSERT_TRUE(RunUntilAnswered(again));
  ASSERT_EQ(again.clips.size(), 1u);
  EXPECT_TRUE(again.clips[0] == song_);
}

TEST_F(AssetBundleManagerTest, ASongServerAnswerOtherThan200IsAFailureAndTheNextPlayDownloadsAfresh) {
  using testing_support::ScriptedSocketServer;
  // 204 is a success status in HTTP but carries no song, so it shows that the loader insists on
  // 200.
  ScriptedSocketServer noContent("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n", ScriptedSocketServer::Ending::Close);
  LoadTables();
  engine::Settings::Get().Set("songServer", noContent.Url(""));
  SongResult unanswered;
  Play(1001, unanswered);
  // Waits for the queue to empty and not for a callback, so a play that ended without any answer
  // would be caught by the checks below.
  ASSERT_TRUE(RunUntil([] { return AssetBundleManager::Instance().QueueCount() == 0; }));
  EXPECT_TRUE(unanswered.clips.empty());
  ASSERT_EQ(unanswered.fails.size(), 1u);
  // Built before songServer is switched back below, because the address has to be the one the
  // failed play used.
  EXPECT_EQ(unanswered.fails[0], std::string(SongLoader::kNotDownloaded) + SongLoader::kNoSong + " " +
                                     AssetBundleManager::SongServerUrl(1001));
  EXPECT_TRUE(tips_.empty());
  EXPECT_FALSE(std::filesystem::exists(CacheFile(1001)));
  EXPECT_EQ(AssetBundleManager::Instance().UseCount(AssetBundleManager::SongServerUrl(1001)), 0);

  engine::Settings::Get().Set("songServer", server_->BaseUrl());
  SongResult again;
  Play(1001, again);
  ASSERT_TRUE(RunUntilAnswered(again));
  ASSERT_EQ(again.clips.size(), 1u);
  EXPECT_TRUE(again.clips[0] == song_);
}

TEST_F(AssetBundleManagerTest, ASongAskedForByAHandlerRightAfterItCancelsEveryDownloadIsStillDelivered) {
  LoadTables();
  SongResult next;
  bool first = false;
  // The first play's handler runs while the manager is still finishing that transfer. It cancels
  // everything and at once asks for the same address again. The clean-up that follows the handler
  // must not remove the new request along with the old one, or next would get no answer.
  AssetBundleManager::Instance().DownLoadSong(1002, ObjectCallBack([&](std::any) {
    first = true;
    AssetBundleManager::Instance().DisposeDownRequest();
    Play(1002, next);
  }), FloatCallBack(), StringCallBack());
  ASSERT_TRUE(RunUntil([&] { return first; }));
  // Stops on a failure as well, so an error is reported at once by the check below and not after
  // the full wait.
  ASSERT_TRUE(RunUntil([&] { return !next.clips.empty() || !next.fails.empty(); }, 5));
  ASSERT_EQ(next.clips.size(), 1u);
  EXPECT_TRUE(next.clips[0] == packagedSong_);
  EXPECT_EQ(AssetBundleManager::Instance().QueueCount(), 0u);
}

TEST_F(AssetBundleManagerTest, ACachedSongThatFailsToDecodeIsDownloadedAgainOnce) {
  // Rejects exactly the bytes "damaged" and passes everything else through unchanged. The planted
  // cache file therefore fails to decode, while the copy fetched from the server succeeds.
  engine::SetAudioClipDecoder([](std::vector<std::uint8_t> bytes, std::string, auto done, auto fail) {
    if (std::string(bytes.begin(), bytes.end()) == "damaged") fail("the clip cannot be decoded");
    else done(std::any(bytes));
  });
  LoadTables();
  testing_support::WriteWholeFile(CacheFile(1001), "damaged");
  SongResult result;
  Play(1001, result);
  ASSERT_TRUE(RunUntil([&] { return !result.clips.empty() || !result.fails.empty() || !tips_.empty(); }));
  ASSERT_EQ(result.clips.size(), 1u);
  EXPECT_TRUE(result.clips[0] == song_);
  // The fresh download has also replaced the damaged file, so the next play can use the cache
  // again.
  EXPECT_TRUE(testing_support::ReadWholeFile(CacheFile(1001)) == song_);
  EXPECT_TRUE(RunUntil([&] { return server_->RequestCount("/quavira/1001.mp3") == 1; }, 5));
  // The decoder is global, so the lambda is taken out before other tests run.
  engine::SetAudioClipDecoder({});
}

TEST_F(AssetBundleManagerTest, AFailedRegisteredLoadIsForgottenSoTheNextLoadStartsANewTransfer) {
  const std::string address = "file://" + (packaged_ / "none.bytes").string();
  int failures = 0;
  // The second round is the real check. If the failed address stayed registered, the new load
  // would join a transfer that has already ended and failures would stay at 1 instead of reaching
  // 2.
  for (int attempt = 0; attempt < 2; ++attempt) {
    AssetBundleManager::Instance().DownLoadAsset(address, ContentType::Bytes, ObjectCallBack(), FloatCallBack(),
                                                 StringCallBack([&](std::string) { ++failures; }));
    ASSERT_TRUE(RunUntil([&] { return failures == attempt + 1; })) << "attempt " << attempt;
    EXPECT_FALSE(AssetBundleManager::Instance().IsRegistered(address));
    EXPECT_EQ(AssetBundleManager::Instance().UseCount(address), 0);
  }
}

TEST_F(AssetBundleManagerTest, ARemoteFileGoesToTheTempFileFolderUnderItsLastSegment) {
  bool done = false;
  AssetBundleManager::Instance().DownLoadRemoteFile(SongUrl(), CallBack([&] { done = true; }), FloatCallBack(),
                                                    StringCallBack());
  ASSERT_TRUE(RunUntil([&] { return done; }));
  // The address ends in 1001.mp3, and that segment becomes the file name in TempFile, apart from
  // the song cache.
  EXPECT_TRUE(testing_support::ReadWholeFile(writable_ / "TempFile" / "1001.mp3") == song_);
}

TEST_F(AssetBundleManagerTest, ARemoteFileWithoutAPlainNameIsRefusedAndWritesNothing) {
  const std::string base = server_->BaseUrl() + "/files";
  // The last segment is empty, a dot name or contains backslashes, which some platforms read as
  // folder separators. In the final address the query is not counted as a name, so nothing is left
  // after the slash.
  const std::string urls[] = {base + "/", base + "/.", base + "/..", base + "/..\\..\\evil", base + "/?name=a"};
  for (const std::string& url : urls) {
    std::vector<std::string> fails;
    AssetBundleManager::Instance().DownLoadRemoteFile(url, CallBack([] { ADD_FAILURE() << "done"; }), FloatCallBack(),
                                                      StringCallBack([&](std::string text) { fails.push_back(text); }));
    // No frame is pumped between the call and this check: the refusal comes during the call
    // itself, before anything is queued.
    EXPECT_EQ(fails, std::vector<std::string>{RemoteFileLoader::kNoFileName + url}) << url;
    EXPECT_EQ(AssetBundleManager::Instance().QueueCount(), 0u) << url;
  }
  // Not even the folder is created, so the name is checked before any file work begins.
  EXPECT_FALSE(std::filesystem::exists(writable_ / "TempFile"));
}

}  // namespace
