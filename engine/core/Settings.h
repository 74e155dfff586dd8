#pragma once
// Settings in three layers, later ones winning: the settings file in the
// packaged data, the user's settings file in the writable folder, and
// `--set key=value` overrides from the command line (or from tests).
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Settings {
public:
  static Settings& Get();

  /// Replaces every layer: reads both files (a missing file is an empty layer,
  /// an unreadable one is logged and ignored) and applies `overrides`.
  void Load(const std::filesystem::path& packagedFile, const std::filesystem::path& userFile,
            const std::map<std::string, std::string>& overrides);
  /// Sets an override (the top layer).
  void Set(const std::string& key, const std::string& value);
  void Clear();

  bool Has(const std::string& key) const;
  /// The value as text (numbers and booleans converted), or `fallback`.
  std::string String(const std::string& key, const std::string& fallback = "") const;
  double Number(const std::string& key, double fallback) const;
  int Int(const std::string& key, int fallback) const;
  bool Bool(const std::string& key, bool fallback) const;

private:
  std::optional<nlohmann::json> Find(const std::string& key) const;

  nlohmann::json packaged_ = nlohmann::json::object();
  nlohmann::json user_ = nlohmann::json::object();
  std::map<std::string, std::string> overrides_;
};

}  // namespace engine
