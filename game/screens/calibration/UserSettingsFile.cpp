/*
 * Changes one key of the player's JSON settings file by reading, editing and rewriting the whole,
 * and gives up before writing if the old content cannot be kept.
 */
#include "screens/calibration/UserSettingsFile.h"

#include "engine/core/AppFolders.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

std::filesystem::path UserSettingsFile::Path() { return engine::AppFolders::Get().writableData / kFileName; }

bool UserSettingsFile::Store(const std::filesystem::path& file, const std::string& key, const nlohmann::json& value) {
  // The player's order of keys is kept: an ordered object, not a sorted one.
  nlohmann::ordered_json settings = nlohmann::ordered_json::object();
  engine::FileRead read = engine::ReadFileChecked(file, engine::Settings::kMaxFileBytes);
  if (read.Failed()) {
    engine::Log::Error(kNotWritten + file.string() + ": " + read.reason);
    return false;
  }
  // A read that neither failed nor succeeded means there is no file yet, and the empty object
  // above is the start.
  if (read.Ok()) {
    // Parsing without exceptions marks bad input as discarded, which the next check turns into a
    // refusal.
    settings = nlohmann::ordered_json::parse(read.bytes, nullptr, false);
    if (settings.is_discarded() || !settings.is_object()) {
      engine::Log::Error(kNotJson + file.string());
      return false;
    }
  }
  settings[key] = value;
  if (!engine::WriteFileAtomically(file, settings.dump(2) + "\n")) {
    engine::Log::Error(kNotWritten + file.string());
    return false;
  }
  return true;
}
