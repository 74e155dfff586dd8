#pragma once
// Shared set-up of the web request tests: a served folder with one song, a
// TLS song server on it, and the settings that make clients trust its CA.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Settings.h"
#include "engine/net/WebRequests.h"
#include "support/SongServer.h"

namespace testing_support {

inline std::string ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

/// `size` bytes that no two seeds share (so a wrong file cannot pass for the right one).
inline std::string NoiseBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

class ServedFolderTest : public ::testing::Test {
protected:
  static constexpr std::size_t kSongSize = 300 * 1024;

  void SetUp() override {
    base_ = std::filesystem::temp_directory_path() /
            ("pulsetrack-net-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(base_);
    root_ = base_ / "served";
    song_ = NoiseBytes(kSongSize, 7);
    WriteWholeFile(root_ / "quavira" / "1001.mp3", song_);
    server_ = std::make_unique<SongServer>(root_);
    ASSERT_TRUE(server_->Running()) << server_->StartError();
    engine::Settings::Get().Clear();
    engine::Settings::Get().Set("caBundle", server_->CaFile().string());
  }

  void TearDown() override {
    // A transfer still running (a slow one the test left) would go on in the
    // network thread while the process exits and TLS's own state is torn down.
    engine::WebRequests::Get().StopTransfers();
    server_.reset();
    engine::Settings::Get().Clear();
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
  }

  std::string SongUrl(const std::string& path = "/quavira/1001.mp3") const { return server_->BaseUrl() + path; }
  static void PollAll(double seconds = 20) { engine::WebRequests::Get().PollUntilIdle(seconds); }

  std::filesystem::path base_;
  std::filesystem::path root_;
  std::string song_;
  std::unique_ptr<SongServer> server_;
};

}  // namespace testing_support
