#pragma once
// Stores one value in the player's settings file ("settings.json" in the
// writable folder) without disturbing the rest of it: the file is read, the
// one key set, and the whole written to a temporary file, synced and renamed
// into place. Every other key, known to the game or not, keeps its value and
// its place; a file the player wrote by hand stays theirs.
//
// A file that cannot be read or is not a JSON object is never replaced (its
// content would be lost): the store fails and says why.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

class UserSettingsFile {
public:
  static constexpr const char* kFileName = "settings.json";
  /// Logged, followed by the file name, when the file is not replaced.
  static constexpr const char* kNotWritten = "the settings file could not be written: ";
  static constexpr const char* kNotJson = "the settings file is not valid json, so it is left as it is: ";

  /// The player's settings file in the writable folder.
  static std::filesystem::path Path();

  /// Sets `key` to `value` in `file`, which is created when it does not exist.
  /// False (logged, the file as it was) when it could not be stored.
  static bool Store(const std::filesystem::path& file, const std::string& key, const nlohmann::json& value);
};
