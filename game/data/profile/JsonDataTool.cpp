#include "data/profile/JsonDataTool.h"


#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/AppConstant.h"
#include "engine/core/AppFolders.h"
#include "engine/core/Preferences.h"

namespace {

constexpr const char* kNotEncoded = "the profile could not be encoded: ";
constexpr const char* kNotWritten = "the profile file could not be written: ";
constexpr const char* kNotRead = "the profile file could not be read: ";
constexpr const char* kParsingPreferenceCopy = "，正在解析偏好设置中的存档副本";
constexpr const char* kUnreadable = "the profile file is unreadable and was kept as ";
constexpr const char* kRecovered = "the profile was recovered from the preference copy ";
constexpr const char* kPreferenceUnreadable = "the preference copy of the profile is unreadable, a new profile is made: ";
constexpr const char* kTooLarge = "the profile file is larger than 1 MiB";
constexpr const char* kBadSuffix = ".bad";
constexpr const char* kTempInfix = ".tmp";

/// Removes the temporary files an interrupted write left beside `file`.
void RemoveStaleTemps(const std::filesystem::path& folder, const std::string& name) {
  std::error_code ec;
  std::string prefix = name + kTempInfix;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) std::filesystem::remove(entry.path(), ec);
  }
}

}  // namespace

void JsonDataTool::Store(const std::string& _path, const std::string& encrypted) {
  std::filesystem::path folder = AppConstant::JsonDataPath();
  std::filesystem::path file = folder / _path;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Written to a temporary file, synced, renamed over the profile, folder synced.
  if (!engine::WriteFileAtomically(file, std::string(kUtf8Bom) + encrypted)) {
    engine::Log::Error(kNotWritten + file.string());
  }
  engine::Preferences::Get().SetString(_path, encrypted);
}

JsonDataTool::StoredText JsonDataTool::Load(const std::string& _path) {
  std::filesystem::path folder = AppConstant::JsonDataPath();
  std::filesystem::path file = folder / _path;
  RemoveStaleTemps(folder, _path);
  StoredText stored;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return stored;
  stored.exists = true;
  std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (!ec && size > kMaxStoredBytes) {
    stored.unreadable = kTooLarge;
    return stored;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad() || ec) {
    std::string failure = kNotRead + file.string();
    stored.fromPreferences = true;
    stored.text = PreferenceText(_path);
    engine::Log::Info(failure + kParsingPreferenceCopy + "\n" + stored.text);
    return stored;
  }
  stored.text = text.str();
  return stored;
}

std::string JsonDataTool::PreferenceText(const std::string& _path) { return engine::Preferences::Get().GetString(_path); }

void JsonDataTool::KeepAside(const std::string& _path, const std::string& reason) {
  std::filesystem::path file = std::filesystem::path(AppConstant::JsonDataPath()) / _path;
  std::filesystem::path aside = file;
  aside += kBadSuffix;
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);  // replaces an older one
  engine::Log::Error(kUnreadable + _path + kBadSuffix + ": " + reason);
}

void JsonDataTool::LogNotEncoded(const std::string& _path, const std::string& reason) {
  engine::Log::Error(kNotEncoded + _path + ": " + reason);
}

void JsonDataTool::LogRecovered(const std::string& _path) { engine::Log::Info(kRecovered + _path); }

void JsonDataTool::LogPreferenceUnreadable(const std::string& _path, const std::string& reason) {
  engine::Log::Error(kPreferenceUnreadable + _path + ": " + reason);
}

void JsonDataTool::LogMended(const char* what) { engine::Log::Error(what); }
