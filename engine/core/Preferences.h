#pragma once
// Key-value preferences kept in the writable folder ("prefs.json"). Every
// change is saved at once as an atomic replace of the file, or handed to a
// writer that makes the replaces in order on a thread of its own.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Services;

class Preferences {
public:
  static Preferences& Get();

  /// Reads the preferences file in `folder`. Missing: empty. Read but not valid
  /// JSON: logged, kept aside as "prefs.json.bad" and started empty. Not
  /// readable (a folder, no permission, too large): logged and started empty,
  /// and the file is never written over during this run.
  void Open(const std::filesystem::path& folder);
  /// The largest preferences file read (bytes).
  static constexpr std::uintmax_t kMaxFileBytes = 8 * 1024 * 1024;

  bool HasKey(const std::string& key) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0.0f) const;
  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  /// Logged, followed by the file, when a save cannot be written.
  static constexpr const char* kNotSaved = "the preferences file could not be written: ";
  /// Writes the file; false if it could not be written (the old file stays).
  /// With a writer, hands it the file's text and returns true.
  bool Save();

  /// Takes the file and its whole text, and replaces the file durably later,
  /// in the order the saves were made.
  using Writer = std::function<void(const std::filesystem::path& file, std::string text)>;
  /// Saves go to `write`; `flush` returns once every save handed over is
  /// written, and runs before a file is read. Empty functions: saves are written at once.
  void SetWriter(Writer write, std::function<void()> flush) {
    writer_ = std::move(write);
    flush_ = std::move(flush);
  }

private:
  // Owned by the app's services, which build and tear it down in their order.
  friend class Services;
  void Changed();

  std::filesystem::path file_;
  /// The file exists but could not be read: saving would lose what it holds.
  bool keepFile_ = false;
  nlohmann::json values_ = nlohmann::json::object();
  Writer writer_;
  std::function<void()> flush_;
};

}  // namespace engine
