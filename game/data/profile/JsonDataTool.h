#pragma once
// Stores a record as encrypted JSON: indented JSON text, DES-CBC, Base64, and a
// UTF-8 byte-order mark in front, in the file <writable>/json/<name>, with the
// same Base64 text in the preferences under <name>. Every write replaces the
// file atomically and durably, so a crash leaves the old or the new profile.
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "core/ProfileCipher.h"
#include "data/profile/IData.h"
#include "data/record/RecordJson.h"
#include "engine/core/Log.h"

/// Stored text that decrypts but is not a record of the expected shape.
class ProfileFormatError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class JsonDataTool {
public:
  static constexpr const char* kUtf8Bom = "\xEF\xBB\xBF";
  /// Stored files larger than this are unreadable without being read.
  static constexpr std::uintmax_t kMaxStoredBytes = 1024 * 1024;

  /// Stores `jsonData` under the file name `_path`. Failures are logged; the
  /// in-memory record is never touched.
  template <class T>
  static void WriteJson(const std::string& _path, const T& jsonData) {
    static_assert(std::is_base_of_v<IData, T>);
    std::string encrypted;
    try {
      encrypted = ToStoredText(jsonData);
    } catch (const std::exception& failure) {
      LogNotEncoded(_path, failure.what());
      return;
    }
    Store(_path, encrypted);
  }

  /// Reads the record stored under `_path`: from the file, else (file
  /// unreadable) from the preference copy; a stored file that does not decode
  /// is kept aside as "<name>.bad" and the preference copy, then a new record,
  /// takes its place. A new record is stored at once. A file that exists but
  /// cannot be read (a folder, no permission) is never written over in this
  /// run: only the preference copy is kept up to date.
  template <class T>
  static T ReadJson(const std::string& _path) {
    static_assert(std::is_base_of_v<IData, T>);
    StoredText stored = Load(_path);
    if (!stored.exists) return StoreNew<T>(_path);
    std::string reason = stored.unreadable;
    if (reason.empty()) {
      try {
        return FromStoredText<T>(stored.text);
      } catch (const std::exception& failure) {
        reason = failure.what();
      }
    }
    // A file that could not be read is left where it is; only one read and found corrupt goes aside.
    if (!stored.fromPreferences) KeepAside(_path, reason);
    if (!stored.fromPreferences) {
      try {
        T recovered = FromStoredText<T>(PreferenceText(_path));
        LogRecovered(_path);
        WriteJson(_path, recovered);
        return recovered;
      } catch (const std::exception& failure) {
        LogPreferenceUnreadable(_path, failure.what());
      }
    }
    return StoreNew<T>(_path);
  }

  /// The Base64 text stored for `record` (without the byte-order mark).
  template <class T>
  static std::string ToStoredText(const T& record) {
    return ProfileCipher::Encrypt(RecordToJson(record).dump(kIndent));
  }

  /// The record of a stored text (with or without the byte-order mark).
  /// Keys that are missing keep their new-record values. Throws
  /// ProfileCipherError or ProfileFormatError.
  template <class T>
  static T FromStoredText(std::string_view text) {
    if (text.substr(0, 3) == kUtf8Bom) text.remove_prefix(3);
    std::string json = ProfileCipher::Decrypt(text);
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(json, nullptr, false);
    if (parsed.is_discarded()) throw ProfileFormatError(kNotJson);
    T record{};
    try {
      RecordFromJson(parsed, record);
    } catch (const RecordJsonError& failure) {
      throw ProfileFormatError(failure.what());
    }
    if constexpr (requires { record.MendShopArr(); }) {
      if (record.MendShopArr()) LogMended(kShopArrMended);
    }
    return record;
  }

private:
  static constexpr int kIndent = 4;
  static constexpr const char* kNotJson = "the decrypted profile is not JSON";
  static constexpr const char* kShopArrMended = "the stored shopArr did not have 6 slots; it was given 6";

  struct StoredText {
    bool exists = false;
    bool fromPreferences = false;
    std::string text;
    /// Why the file is unreadable without decoding it (too large), or empty.
    std::string unreadable;
  };

  template <class T>
  static T StoreNew(const std::string& _path) {
    T record{};
    WriteJson(_path, record);
    return record;
  }

  /// Writes the file and the preference copy of an encoded record.
  static void Store(const std::string& _path, const std::string& encrypted);
  /// The stored text: the file's, or the preference copy's when the file exists but cannot be read.
  static StoredText Load(const std::string& _path);
  static std::string PreferenceText(const std::string& _path);
  /// Renames the unreadable file to "<name>.bad" (replacing an older one) and logs it.
  static void KeepAside(const std::string& _path, const std::string& reason);
  static void LogNotEncoded(const std::string& _path, const std::string& reason);
  static void LogRecovered(const std::string& _path);
  static void LogPreferenceUnreadable(const std::string& _path, const std::string& reason);
  static void LogMended(const char* what);
};
