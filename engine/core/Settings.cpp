/*
 * Answers lookups of named settings from three layers, the overrides first, then the user's file,
 * then the packaged file, and last from the setting's rule. Load fills the layers, and values are
 * checked against the rules on the way in, so a wrong one is logged and dropped there. The typed
 * getters all rest on Find and convert what it returns; Int goes through Number. Load replaces all
 * three layers, so a Set or SetPackaged made before it is lost.
 */
#include "engine/core/Settings.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/PlatformFolders.h"
#include "engine/core/SettingsSchema.h"
#include "engine/core/ServiceSlot.h"
#include "engine/core/FloatChars.h"

namespace engine {
namespace {

constexpr const char* kSettingsUnreadable = "the settings file is not valid json: ";
constexpr const char* kSettingsNotRead = "the settings file could not be read: ";
constexpr const char* kSettingWrong = "the setting has a wrong value: ";
constexpr const char* kSettingUnknown = "the setting is not known: ";
constexpr const char* kCommandLine = "--set";
constexpr const char* kPlatformSource = "the platform";
// A wrong value longer than this is shown cut short.
constexpr std::size_t kShownValueLength = 80;

// The whole text must be a number: "12" gives 12, while "12px", " 12" and an empty text give
// nothing.
std::optional<double> ParseNumber(const std::string& text) {
  double parsed = 0.0;
  auto [end, ec] = FromChars(text.data(), text.data() + text.size(), parsed);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return parsed;
}

}  // namespace

Settings& Settings::Get() {
  if (auto* owner = ServiceSlot<Settings>::Attached()) return owner->Instance();
  static Settings settings;
  return settings;
}

// False means the caller must not store the value. An unknown key is only noted in the log and
// counts as accepted, so it can still be looked up.
bool Settings::Accept(const std::string& key, const nlohmann::json& value, const std::string& source) {
  const SettingRule* rule = FindSetting(key);
  if (rule == nullptr) {
    Log::Info(kSettingUnknown + key + " in " + source);
    return true;
  }
  std::optional<std::string> expected = CheckSettingValue(*rule, value);
  if (!expected) return true;
  // A secret's value never reaches the log, not even a wrong one.
  std::string shown;
  if (!rule->secret) {
    shown = value.dump();
    if (shown.size() > kShownValueLength) shown = shown.substr(0, kShownValueLength) + "...";
    shown = "=" + shown;
  }
  Log::Error(kSettingWrong + key + shown + " in " + source + " (expected " + *expected + ")");
  return false;
}

// A file that is missing or cannot be used gives an empty layer, so lookups fall through to the
// others. Entries are judged one by one: a wrong value costs only its own key.
nlohmann::json Settings::ReadLayer(const std::filesystem::path& file) {
  nlohmann::json layer = nlohmann::json::object();
  FileRead read = ReadFileChecked(file, kMaxFileBytes);
  if (read.Missing()) return layer;
  if (read.Failed()) {
    Log::Error(kSettingsNotRead + file.string() + ": " + read.reason);
    return layer;
  }
  nlohmann::json parsed = nlohmann::json::parse(read.bytes, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    Log::Error(kSettingsUnreadable + file.string());
    return layer;
  }
  for (auto& [key, value] : parsed.items()) {
    if (Accept(key, value, file.string())) layer[key] = std::move(value);
  }
  return layer;
}

void Settings::StoreOverride(const std::string& key, const std::string& value, const std::string& source) {
  // Erased before the new value is judged: if "abc" is refused for a number that was overridden
  // with 5, the 5 goes too and the files' value shows again.
  overrides_.erase(key);
  const SettingRule* rule = FindSetting(key);
  if (rule == nullptr) {
    Accept(key, value, source);
    // With no rule to give it a type, the value stays text; the getters convert it when read, so
    // "12" still works with Int.
    overrides_[key] = value;
    return;
  }
  std::string problem;
  if (std::optional<nlohmann::json> typed = ParseSettingText(*rule, value, problem)) {
    overrides_[key] = std::move(*typed);
  } else {
    // Called for its log line; the result is not needed, as nothing is stored.
    Accept(key, value, source);
  }
}

void Settings::Load(const std::filesystem::path& packagedFile, const std::filesystem::path& userFile,
                    const std::map<std::string, std::string>& overrides) {
  // Read before the origin is put in, because this assignment replaces the whole layer.
  packaged_ = ReadLayer(packagedFile);
  // A page may fetch only from where it came from: the packaged address (the
  // desktop's server) gives way to the page's own origin, unless the player's
  // file or an override names another.
  if (const std::string origin = ServedOrigin(); !origin.empty()) SetPackaged("songServer", origin);
  user_ = ReadLayer(userFile);
  overrides_ = nlohmann::json::object();
  for (const auto& [key, value] : overrides) StoreOverride(key, value, kCommandLine);
}

void Settings::Set(const std::string& key, const std::string& value) { StoreOverride(key, value, kCommandLine); }

void Settings::SetPackaged(const std::string& key, const std::string& value) {
  const SettingRule* rule = FindSetting(key);
  std::string problem;
  std::optional<nlohmann::json> typed =
      rule != nullptr ? ParseSettingText(*rule, value, problem) : std::optional<nlohmann::json>(value);
  // A value that does not fit is logged (by Accept) and the file's stands.
  if (!typed) {
    Accept(key, value, kPlatformSource);
    return;
  }
  // For an unknown key this logs the key and lets the text through unchanged.
  if (!Accept(key, *typed, kPlatformSource)) return;
  packaged_[key] = std::move(*typed);
}

void Settings::Clear() {
  packaged_ = nlohmann::json::object();
  user_ = nlohmann::json::object();
  overrides_ = nlohmann::json::object();
}

std::optional<nlohmann::json> Settings::Find(const std::string& key) const {
  // The order of this list is the precedence. A null held in a layer counts as found and hides the
  // layers after it.
  for (const nlohmann::json* layer : {&overrides_, &user_, &packaged_}) {
    if (auto it = layer->find(key); it != layer->end()) return *it;
  }
  const SettingRule* rule = FindSetting(key);
  // Only an unknown key ends with nothing. A known one has at least its rule's default, so a
  // getter's fallback does not replace that default.
  if (rule == nullptr) return std::nullopt;
  // A server's pages follow the server's address unless a layer names them.
  if (!rule->under.empty()) {
    // This comes back into Find for the other key, so that key may itself be overridden or
    // derived. Rules must not lead back to themselves through `under`, or the calls would not end.
    std::string base = String(std::string(rule->under));
    while (!base.empty() && base.back() == '/') base.pop_back();
    // An empty base has nothing to build on, so the rule's own default is used.
    if (!base.empty()) return base + std::string(rule->underSuffix);
  }
  // Parsed anew at each such lookup, and parse throws on invalid text, so defaultJson must be
  // valid JSON.
  return nlohmann::json::parse(rule->defaultJson);
}

// Defaults do not count: a known setting that no layer names gives false, though Find returns a
// value for it.
bool Settings::Has(const std::string& key) const {
  for (const nlohmann::json* layer : {&overrides_, &user_, &packaged_}) {
    if (layer->contains(key)) return true;
  }
  return false;
}

std::string Settings::String(const std::string& key, const std::string& fallback) const {
  auto value = Find(key);
  if (!value || value->is_null()) return fallback;
  if (value->is_string()) return value->get<std::string>();
  // Other types come back as their JSON text: 5 as "5", true as "true".
  return value->dump();
}

double Settings::Number(const std::string& key, double fallback) const {
  auto value = Find(key);
  if (!value) return fallback;
  if (value->is_number()) return value->get<double>();
  if (value->is_boolean()) return value->get<bool>() ? 1.0 : 0.0;
  if (value->is_string()) return ParseNumber(value->get_ref<const std::string&>()).value_or(fallback);
  // Reached by null, arrays and objects, which have no number to give.
  return fallback;
}

int Settings::Int(const std::string& key, int fallback) const {
  // The fallback survives the trip through double, which holds every 32-bit int exactly. The
  // bounds below lie one beyond int's because the cast drops the fraction: 2147483647.5 passes and
  // gives 2147483647, while 2147483648 gives the fallback.
  const double number = Number(key, static_cast<double>(fallback));
  // Outside int's range (or not a number) the conversion would be undefined.
  if (!(number > static_cast<double>(std::numeric_limits<int>::min()) - 1.0 &&
        number < static_cast<double>(std::numeric_limits<int>::max()) + 1.0)) {
    return fallback;
  }
  return static_cast<int>(number);
}

bool Settings::Bool(const std::string& key, bool fallback) const {
  auto value = Find(key);
  if (!value) return fallback;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_number()) return value->get<double>() != 0.0;
  if (value->is_string()) {
    const std::string& text = value->get_ref<const std::string&>();
    // Only these exact lower-case words count: "True" or "2" gives the fallback, although the
    // number 2 is true.
    if (text == "true" || text == "1" || text == "yes" || text == "on") return true;
    if (text == "false" || text == "0" || text == "no" || text == "off") return false;
  }
  return fallback;
}

}  // namespace engine
