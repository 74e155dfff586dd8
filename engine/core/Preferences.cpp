#include "engine/core/Preferences.h"

#include <fstream>

#include "engine/core/AppFolders.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr const char* kPrefsUnreadable = "the preferences file is not valid json: ";
constexpr const char* kPrefsNotSaved = "the preferences file could not be written: ";
}  // namespace

Preferences& Preferences::Get() {
  static Preferences prefs;
  return prefs;
}

void Preferences::Open(const std::filesystem::path& folder) {
  file_ = folder / "prefs.json";
  values_ = nlohmann::json::object();
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  std::ifstream in(file_, std::ios::binary);
  nlohmann::json read = nlohmann::json::parse(in, nullptr, false);
  if (read.is_discarded() || !read.is_object()) {
    Log::Error(kPrefsUnreadable + file_.string());
    // Keep the unreadable file for inspection rather than overwrite it on the next save.
    std::filesystem::path aside = file_;
    aside += ".bad";
    std::filesystem::rename(file_, aside, ec);
    return;
  }
  values_ = std::move(read);
}

bool Preferences::HasKey(const std::string& key) const { return values_.contains(key); }

std::string Preferences::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && it->is_string() ? it->get<std::string>() : fallback;
}

int Preferences::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

float Preferences::GetFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && it->is_number() ? it->get<float>() : fallback;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  Changed();
}

void Preferences::SetInt(const std::string& key, int value) {
  values_[key] = value;
  Changed();
}

void Preferences::SetFloat(const std::string& key, float value) {
  values_[key] = value;
  Changed();
}

void Preferences::DeleteKey(const std::string& key) {
  if (values_.erase(key) > 0) Changed();
}

void Preferences::DeleteAll() {
  values_ = nlohmann::json::object();
  Changed();
}

bool Preferences::Save() {
  if (file_.empty()) return false;
  if (!WriteFileAtomically(file_, values_.dump(2))) {
    Log::Error(kPrefsNotSaved + file_.string());
    return false;
  }
  return true;
}

void Preferences::Changed() {
  if (!file_.empty()) Save();
}

}  // namespace engine
