/*
 * Turns profile text into Base64 ciphertext and back through the engine's DES routine. Encryption
 * passes the bytes through Run and then ToBase64; decryption runs FromBase64 first and then Run.
 * The overloads without a key read both settings and hand over to the explicit ones, so both forms
 * share one path. Nothing is kept between calls, and bad settings, bad text and an absent DES all
 * surface as ProfileCipherError.
 */
#include "core/ProfileCipher.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/DesCbc.h"
#include "engine/core/Settings.h"

namespace {

constexpr const char* kKeySetting = "profileKey";
constexpr const char* kIvSetting = "profileIv";
constexpr const char* kBadKey = "the profile cipher setting is not 8 characters: ";
constexpr const char* kNotBase64 = "the profile text is not Base64";
constexpr const char* kNotDecrypted = "the profile text does not decrypt";
constexpr const char* kNotEncrypted = "the profile text could not be encrypted";

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Reads the setting afresh on each call, so a changed key takes effect at the next Encrypt or
// Decrypt. The size counts bytes, not letters.
std::string Setting(const char* name) {
  std::string value = engine::Settings::Get().String(name);
  // The value itself never goes into a message.
  if (value.size() != 8) throw ProfileCipherError(kBadKey + std::string(name));
  return value;
}

void CheckKey(std::string_view key, std::string_view iv) {
  if (key.size() != engine::DesCbc::kBlock) throw ProfileCipherError(kBadKey + std::string(kKeySetting));
  if (iv.size() != engine::DesCbc::kBlock) throw ProfileCipherError(kBadKey + std::string(kIvSetting));
}

// The platform's DES, its absence reported as the cipher's own error.
std::optional<std::string> Run(std::string_view input, std::string_view key, std::string_view iv, bool encrypt) {
  // Comes before the platform call, so that a wrong length is reported by name even for a key
  // passed in by the caller.
  CheckKey(key, iv);
  try {
    return encrypt ? engine::DesCbc::Encrypt(input, key, iv) : engine::DesCbc::Decrypt(input, key, iv);
  } catch (const engine::DesCbcUnavailable& e) {
    throw ProfileCipherError(e.what());
  }
}

bool IsBase64Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The 6-bit value of each Base64 character, -1 for characters outside the alphabet.
constexpr std::array<int, 256> DecodeTable() {
  std::array<int, 256> table{};
  // Zero is the value of 'A', so characters outside the alphabet need -1 to be told apart from it.
  for (int& value : table) value = -1;
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
  return table;
}

}  // namespace

std::string ProfileCipher::Encrypt(std::string_view str) { return Encrypt(str, Setting(kKeySetting), Setting(kIvSetting)); }
std::string ProfileCipher::Decrypt(std::string_view str) { return Decrypt(str, Setting(kKeySetting), Setting(kIvSetting)); }

std::string ProfileCipher::Encrypt(std::string_view str, std::string_view key, std::string_view iv) {
  std::optional<std::string> bytes = Run(str, key, iv, true);
  if (!bytes) throw ProfileCipherError(kNotEncrypted);
  return ToBase64(*bytes);
}

std::string ProfileCipher::Decrypt(std::string_view str, std::string_view key, std::string_view iv) {
  // The text is decoded before Run starts, so bad Base64 is reported ahead of a wrong key length.
  std::optional<std::string> plain = Run(FromBase64(str), key, iv, false);
  if (!plain) throw ProfileCipherError(kNotDecrypted);
  return *plain;
}

std::string ProfileCipher::ToBase64(std::string_view bytes) {
  std::string out;
  out.reserve(4 * ((bytes.size() + 2) / 3));
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 3; ++j) {
      group = group << 8 | (j < n ? static_cast<unsigned char>(bytes[i + j]) : 0u);
    }
    for (std::size_t j = 0; j < 4; ++j) {
      // n bytes fill n + 1 characters and "=" takes the rest: the single byte "A" (0x41) gives the
      // group 0x410000, whose first two values are both 16, hence "QQ==".
      out.push_back(j <= n ? kAlphabet[(group >> (18 - 6 * j)) & 63] : '=');
    }
  }
  return out;
}

std::string ProfileCipher::FromBase64(std::string_view text) {
  static constexpr std::array<int, 256> kValues = DecodeTable();
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (IsBase64Space(c)) continue;
    // The cast keeps bytes above 0x7F from becoming negative indices where char is signed.
    if (c != '=' && kValues[static_cast<unsigned char>(c)] < 0) throw ProfileCipherError(kNotBase64);
    clean.push_back(c);
  }
  if (clean.size() % 4 != 0) throw ProfileCipherError(kNotBase64);
  // "=" may only end the text, at most twice.
  std::size_t padding = 0;
  while (padding < clean.size() && clean[clean.size() - 1 - padding] == '=') ++padding;
  // Without any "=", find returns npos, which is not below the size, so the text passes. "A=BC"
  // fails because its "=" stands at 1, before 4 - 0.
  if (padding > 2 || clean.find('=') < clean.size() - padding) throw ProfileCipherError(kNotBase64);
  std::string out;
  out.reserve(clean.size() / 4 * 3);
  for (std::size_t i = 0; i < clean.size(); i += 4) {
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const char c = clean[i + j];
      // A "=" adds six zero bits, so "QQ==" rebuilds 0x410000; three bytes are written and the
      // final resize drops two, leaving "A".
      group = group << 6 | static_cast<std::uint32_t>(c == '=' ? 0 : kValues[static_cast<unsigned char>(c)]);
    }
    out.push_back(static_cast<char>(group >> 16));
    out.push_back(static_cast<char>(group >> 8 & 0xFF));
    out.push_back(static_cast<char>(group & 0xFF));
  }
  // The zero bytes that stand for the padding are not part of the data.
  out.resize(out.size() - padding);
  return out;
}
