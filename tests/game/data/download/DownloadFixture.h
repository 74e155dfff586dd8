/*
 * Prepares the surroundings of the download tests and gives them a hand-driven frame loop. SetUp
 * hands the folders and the server address to process-wide singletons, so it has to run before
 * LoadTables starts reading. After that a test starts a download and calls RunUntil, which steps
 * Frame until its condition holds. Tip messages are collected in tips_ along the way for the test
 * to compare.
 */
#pragma once
// A temporary packaged and writable folder, a TLS song server serving song
// 1001, and the song table (1001 remote, 1002 packaged); frames are stepped
// by polling the transfers and the request queue the way the frame loop does.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/MessageManager.h"
#include "data/config/ConfigData.h"
#include "data/download/AssetBundleManager.h"
#include "data/record/TableFile.h"
#include "engine/core/AppFolders.h"
#include "engine/core/Settings.h"
#include "engine/net/NetTestSupport.h"
#include "engine/net/WebRequests.h"

namespace testing_support {

inline void WriteTableFile(const std::filesystem::path& packaged, const std::string& sheet, const std::vector<uint8_t>& bytes) {
  // The string is built from the whole byte range, so zero bytes inside a table survive.
  WriteWholeFile(packaged / "Configs" / (sheet + ".bytes"), std::string(bytes.begin(), bytes.end()));
}

inline SongConfigure SongRow(int id, int lockType, int inLocal, int sceneId = 1) {
  SongConfigure song;
  song.id = id;
  song.songName = "song " + std::to_string(id);
  song.lockType = lockType;
  song.inLocal = inLocal;
  song.sceneId = sceneId;
  song.songState = "empty";
  return song;
}

class DownloadFixture : public ServedFolderTest {
protected:
  void SetUp() override {
    // Must come first: base_ and server_ belong to the base fixture and are used below.
    ServedFolderTest::SetUp();
    packaged_ = base_ / "packaged";
    writable_ = base_ / "writable";
    std::filesystem::create_directories(packaged_);
    engine::AppFolders folders;
    folders.packagedData = packaged_;
    folders.resources = base_ / "resources";
    folders.writableData = writable_;
    folders.installData = base_ / "install";
    engine::AppFolders::Set(folders);
    engine::Settings::Get().Set("songServer", server_->BaseUrl());
    WriteTableFile(packaged_, "song", WriteTable<SongConfigure>({SongRow(1001, 0, 0), SongRow(1002, 0, 1)}));
    // The other tables are present and empty, so their loads show no tip.
    WriteTableFile(packaged_, "player", WriteTable<PlayerConfigure>({}));
    WriteTableFile(packaged_, "scene", WriteTable<SceneConfig>({}));
    WriteTableFile(packaged_, "color", WriteTable<ColorConfig>({}));
    WriteTableFile(packaged_, "scenecolor", WriteTable<SceneColorConfig>({}));
    WriteTableFile(packaged_, "shop", WriteTable<ShopConfig>({}));
    // Kept in a member so that a test can compare a loaded clip with the exact file content.
    packagedSong_ = NoiseBytes(2048, 11);
    WriteWholeFile(packaged_ / "Song" / "1002.mp3", packagedSong_);
    MessageManager::AddListener<std::string>("OnHandleTipMessage", [this](std::string text) { tips_.push_back(text); });
  }

  void Frame() {
    // Transfers are polled before the queue advances, so one that has just finished can be handled
    // in the same frame.
    engine::WebRequests::Get().Poll();
    AssetBundleManager::Instance().OnUpdaten();
  }
  // The condition is tested before the first frame, so one that already holds costs no step. The
  // limit is real time, not frame count, and running out returns false instead of failing the
  // test.
  bool RunUntil(const std::function<bool()>& condition, double seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  /// Starts the table loads and waits for the song table.
  void LoadTables() {
    ConfigData::Instance().StartUp();
    // A timeout ends only this function, as a fatal assertion does in a helper; the calling test
    // carries on unless it checks for the failure.
    ASSERT_TRUE(RunUntil([] { return !ConfigData::Instance().SongDataArr.empty(); }));
  }

  std::filesystem::path packaged_;
  std::filesystem::path writable_;
  std::string packagedSong_;
  std::vector<std::string> tips_;
};

inline std::string ClipBytes(const std::any& clip) {
  // The clip must hold exactly this vector type; any other content, or an empty any, throws
  // std::bad_any_cast.
  const auto& bytes = std::any_cast<const std::vector<std::uint8_t>&>(clip);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace testing_support
