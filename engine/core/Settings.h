#pragma once
// Settings in three layers, later ones winning: the settings file in the
// packaged data, the user's settings file in the writable folder, and
// `--set key=value` overrides from the command line (or from tests).
// Every value of a declared key (SettingsSchema.h) is checked when its layer
// is loaded or set: a value of the wrong type or out of range is logged with
// its key and refused, so the layer below (in the end the declared default)
// stands. A key nobody declared is kept but logged as not known.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Services;

class Settings {
public:
  static Settings& Get();

  /// Replaces every layer: reads both files (a missing file is an empty layer,
  /// an unreadable one is logged and ignored) and applies `overrides`.
  void Load(const std::filesystem::path& packagedFile, const std::filesystem::path& userFile,
            const std::map<std::string, std::string>& overrides);
  /// Sets an override (the top layer); a value that does not fit the key's
  /// declaration is logged and removes the override instead.
  void Set(const std::string& key, const std::string& value);
  /// Replaces the packaged layer's value of `key` with the platform's own
  /// (checked as an override is): the user's file and the overrides still win.
  void SetPackaged(const std::string& key, const std::string& value);
  void Clear();

  bool Has(const std::string& key) const;
  /// The value as text (numbers and booleans converted). A declared key that
  /// no layer sets reads as its declared default; `fallback` serves only keys
  /// nobody declared.
  std::string String(const std::string& key, const std::string& fallback = "") const;
  double Number(const std::string& key, double fallback) const;
  /// Number() truncated; `fallback` when that does not fit an int.
  int Int(const std::string& key, int fallback) const;
  bool Bool(const std::string& key, bool fallback) const;

  /// The largest settings file read (bytes).
  static constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;

private:
  // Owned by the app's services, which build and tear it down in their order.
  friend class Services;
  std::optional<nlohmann::json> Find(const std::string& key) const;
  /// Whether `value` may stand for `key`; logs why not (naming `source`).
  static bool Accept(const std::string& key, const nlohmann::json& value, const std::string& source);
  static nlohmann::json ReadLayer(const std::filesystem::path& file);
  void StoreOverride(const std::string& key, const std::string& value, const std::string& source);

  nlohmann::json packaged_ = nlohmann::json::object();
  nlohmann::json user_ = nlohmann::json::object();
  nlohmann::json overrides_ = nlohmann::json::object();
};

}  // namespace engine
