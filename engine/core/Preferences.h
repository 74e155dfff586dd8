#pragma once
// Key-value preferences kept in the writable folder ("prefs.json"). Every
// change is saved at once as an atomic replace of the file.
#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Preferences {
public:
  static Preferences& Get();

  /// Reads the preferences file in `folder` (missing: empty; unreadable: logged,
  /// kept aside as "prefs.json.bad" and started empty).
  void Open(const std::filesystem::path& folder);

  bool HasKey(const std::string& key) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0.0f) const;
  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  /// Writes the file; false if it could not be written (the old file stays).
  bool Save();

private:
  void Changed();

  std::filesystem::path file_;
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace engine
