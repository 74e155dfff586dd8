/*
 * Holds key-value pairs as one JSON object in memory and writes the whole object out after a
 * change. Open chooses the file and replaces what is in memory; before it, changes stay in memory
 * only. The setters and deletions go through Changed to Save, which writes directly or hands the
 * text to the writer. The typed getters read memory alone and return the fallback when the key is
 * absent or its value does not suit the type.
 */
#include "engine/core/Preferences.h"

#include <cmath>
#include <limits>

#include "engine/core/AppFolders.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/ServiceSlot.h"

namespace engine {
namespace {
constexpr const char* kPrefsUnreadable = "the preferences file is not valid json: ";
constexpr const char* kPrefsNotRead = "the preferences file could not be read: ";
}  // namespace

Preferences& Preferences::Get() {
  if (auto* owner = ServiceSlot<Preferences>::Attached()) return owner->Instance();
  static Preferences prefs;
  return prefs;
}

void Preferences::Open(const std::filesystem::path& folder) {
  // A save still waiting in the writer may be for this very file; reading first would bring back
  // older values.
  if (flush_) flush_();
  file_ = folder / "prefs.json";
  values_ = nlohmann::json::object();
  // Cleared on each Open, so a file that could not be read does not stop saves to the next one.
  keepFile_ = false;
  FileRead file = ReadFileChecked(file_, kMaxFileBytes);
  if (file.Missing()) return;
  if (file.Failed()) {
    Log::Error(kPrefsNotRead + file_.string() + ": " + file.reason);
    keepFile_ = true;
    return;
  }
  // With exceptions off, broken text gives a discarded value. Valid JSON that is not an object,
  // such as [1], is treated the same, since values are looked up by key.
  nlohmann::json read = nlohmann::json::parse(file.bytes, nullptr, false);
  if (read.is_discarded() || !read.is_object()) {
    Log::Error(kPrefsUnreadable + file_.string());
    // Keep the unreadable file for inspection rather than overwrite it on the next save.
    std::filesystem::path aside = file_;
    aside += ".bad";
    std::error_code ec;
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
  // A number stored as 3.0 is not an integer here and gives the fallback; so does 3000000000,
  // which is beyond int.
  if (it == values_.end() || !it->is_number_integer()) return fallback;
  const auto value = it->get<std::int64_t>();
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return fallback;
  return static_cast<int>(value);
}

float Preferences::GetFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_number()) return fallback;
  // A double beyond float's range has no float value.
  const double value = it->get<double>();
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return fallback;
  return static_cast<float>(value);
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
  // Kept as a double, which holds every finite float exactly, so GetFloat returns the same value.
  values_[key] = value;
  Changed();
}

void Preferences::DeleteKey(const std::string& key) {
  // Deleting an absent key changes nothing and so causes no write.
  if (values_.erase(key) > 0) Changed();
}

void Preferences::DeleteAll() {
  values_ = nlohmann::json::object();
  Changed();
}

bool Preferences::Save() {
  // Open already said why the file could not be read; it is kept as it is.
  if (file_.empty() || keepFile_) return false;
  if (writer_) {
    // True means only that the text was handed over; a later write failure is not seen here.
    writer_(file_, values_.dump(2));
    return true;
  }
  if (std::string reason; !WriteFileAtomically(file_, values_.dump(2), reason)) {
    Log::Error(kNotSaved + file_.string() + ": " + reason);
    return false;
  }
  return true;
}

void Preferences::Changed() {
  if (!file_.empty()) Save();
}

}  // namespace engine
