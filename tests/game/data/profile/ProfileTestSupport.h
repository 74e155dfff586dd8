#pragma once
// A profile sandbox: a temporary writable folder with its own preferences and
// the packaged cipher settings.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/profile/JsonDataTool.h"
#include "data/profile/ProfileWriter.h"
#include "data/profile/UserData.h"
#include "engine/core/AppFolders.h"
#include "engine/core/Preferences.h"
#include "engine/core/Settings.h"
#include "support/GameHarness.h"

class ProfileSandbox {
public:
  ProfileSandbox() {
    engine::AppFolders folders = engine::AppFolders::Discover(dir_.Path());
    engine::AppFolders::Set(folders);
    engine::Preferences::Get().Open(dir_.Path());
    engine::Settings::Get().Load(std::string(PULSETRACK_SOURCE_DIR) + "/content/packaged/settings.json", {}, {});
  }

  std::filesystem::path Folder() const { return dir_.Path() / "json"; }
  std::filesystem::path File() const { return Folder() / "user.rudarir"; }

  /// The file's bytes once every save asked for so far is written.
  static std::string Read(const std::filesystem::path& file) {
    ProfileWriter::Get().Flush();
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }
  /// The record in the profile file now.
  UserData Stored() const { return JsonDataTool::FromStoredText<UserData>(Read(File())); }
  std::string Preference() const { return engine::Preferences::Get().GetString("user.rudarir"); }

private:
  testing_support::TempDir dir_;
};
