#include "data/profile/JsonDataTool.h"


#include <filesystem>
#include <set>

#include "core/AppConstant.h"
#include "data/profile/ProfileWriter.h"
#include "engine/core/AppFolders.h"
#include "engine/core/FileRead.h"
#include "engine/core/Preferences.h"

namespace {

constexpr const char* kNotEncoded = "the profile could not be encoded: ";
constexpr const char* kNotRead = "the profile file could not be read: ";
constexpr const char* kParsingPreferenceCopy = "; reading the preference copy of the profile instead";
constexpr const char* kUnreadable = "the profile file is unreadable and was kept as ";
constexpr const char* kRecovered = "the profile was recovered from the preference copy ";
constexpr const char* kPreferenceUnreadable = "the preference copy of the profile is unreadable, a new profile is made: ";
constexpr const char* kTooLarge = "the profile file is larger than 1 MiB";
constexpr const char* kBadSuffix = ".bad";
constexpr const char* kTempInfix = ".tmp";
constexpr const char* kLeftAsItIs = "the profile file could not be read and is left as it is: ";

/// Profile files that exist but could not be read in this run: they are never
/// written over, since what they hold is not known.
std::set<std::string>& KeptFiles() {
  static std::set<std::string> kept;
  return kept;
}

/// Removes the temporary files an interrupted write left beside `file`.
void RemoveStaleTemps(const std::filesystem::path& folder, const std::string& name) {
  std::error_code ec;
  // For "save.json" the prefix is "save.json.tmp", so "save.json.tmp1" is removed while
  // "save.json" and "save.json.bad" stay.
  std::string prefix = name + kTempInfix;
  // With the error code, a folder that does not exist yet gives an empty loop instead of an
  // exception.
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
  // Written on the writer's thread to a temporary file, synced, renamed over the profile, folder synced.
  if (KeptFiles().count(file.string()) == 0) ProfileWriter::Get().Write(file, std::string(kUtf8Bom) + encrypted);
  engine::Preferences::Get().SetString(_path, encrypted);
}

JsonDataTool::StoredText JsonDataTool::Load(const std::string& _path) {
  std::filesystem::path folder = AppConstant::JsonDataPath();
  std::filesystem::path file = folder / _path;
  // A read sees every save asked for before it.
  ProfileWriter::Get().Flush();
  RemoveStaleTemps(folder, _path);
  StoredText stored;
  KeptFiles().erase(file.string());
  engine::FileRead read = engine::ReadFileChecked(file, kMaxStoredBytes);
  if (read.Missing()) return stored;
  stored.exists = true;
  if (read.tooLarge) {
    stored.unreadable = kTooLarge;
    return stored;
  }
  if (read.Failed()) {
    std::string failure = kNotRead + file.string() + ": " + read.reason;
    stored.fromPreferences = true;
    stored.text = PreferenceText(_path);
    // The copy itself is never logged: it is the profile, and the key is packaged.
    engine::Log::Info(failure + kParsingPreferenceCopy);
    engine::Log::Error(kLeftAsItIs + file.string() + ": " + read.reason);
    KeptFiles().insert(file.string());
    return stored;
  }
  stored.text = std::move(read.bytes);
  return stored;
}

std::string JsonDataTool::PreferenceText(const std::string& _path) { return engine::Preferences::Get().GetString(_path); }

void JsonDataTool::KeepAside(const std::string& _path, const std::string& reason) {
  std::filesystem::path file = std::filesystem::path(AppConstant::JsonDataPath()) / _path;
  std::filesystem::path aside = file;
  // += appends to the file name itself, giving "save.json.bad"; /= would name an entry inside a
  // folder called "save.json".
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
