#include "engine/core/Settings.h"

#include <charconv>
#include <fstream>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr const char* kSettingsUnreadable = "the settings file is not valid json: ";

nlohmann::json ReadLayer(const std::filesystem::path& file) {
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) return nlohmann::json::object();
  std::ifstream in(file, std::ios::binary);
  nlohmann::json layer = nlohmann::json::parse(in, nullptr, false);
  if (layer.is_discarded() || !layer.is_object()) {
    Log::Error(kSettingsUnreadable + file.string());
    return nlohmann::json::object();
  }
  return layer;
}

}  // namespace

Settings& Settings::Get() {
  static Settings settings;
  return settings;
}

void Settings::Load(const std::filesystem::path& packagedFile, const std::filesystem::path& userFile,
                    const std::map<std::string, std::string>& overrides) {
  packaged_ = ReadLayer(packagedFile);
  user_ = ReadLayer(userFile);
  overrides_ = overrides;
}

void Settings::Set(const std::string& key, const std::string& value) { overrides_[key] = value; }

void Settings::Clear() {
  packaged_ = nlohmann::json::object();
  user_ = nlohmann::json::object();
  overrides_.clear();
}

std::optional<nlohmann::json> Settings::Find(const std::string& key) const {
  if (auto it = overrides_.find(key); it != overrides_.end()) return nlohmann::json(it->second);
  if (auto it = user_.find(key); it != user_.end()) return *it;
  if (auto it = packaged_.find(key); it != packaged_.end()) return *it;
  return std::nullopt;
}

bool Settings::Has(const std::string& key) const { return Find(key).has_value(); }

std::string Settings::String(const std::string& key, const std::string& fallback) const {
  auto value = Find(key);
  if (!value || value->is_null()) return fallback;
  if (value->is_string()) return value->get<std::string>();
  return value->dump();
}

double Settings::Number(const std::string& key, double fallback) const {
  auto value = Find(key);
  if (!value) return fallback;
  if (value->is_number()) return value->get<double>();
  if (value->is_boolean()) return value->get<bool>() ? 1.0 : 0.0;
  if (value->is_string()) {
    const std::string& text = value->get_ref<const std::string&>();
    double parsed = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec == std::errc() && end == text.data() + text.size()) return parsed;
  }
  return fallback;
}

int Settings::Int(const std::string& key, int fallback) const {
  return static_cast<int>(Number(key, static_cast<double>(fallback)));
}

bool Settings::Bool(const std::string& key, bool fallback) const {
  auto value = Find(key);
  if (!value) return fallback;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_number()) return value->get<double>() != 0.0;
  if (value->is_string()) {
    const std::string& text = value->get_ref<const std::string&>();
    if (text == "true" || text == "1" || text == "yes" || text == "on") return true;
    if (text == "false" || text == "0" || text == "no" || text == "off") return false;
  }
  return fallback;
}

}  // namespace engine
