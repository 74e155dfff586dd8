#pragma once
// The profile's cipher: DES in CBC mode with PKCS#7 padding, the ciphertext in
// standard Base64 without line breaks. The key and the initialisation vector
// are the 8-character settings "profileKey" and "profileIv".
#include <stdexcept>
#include <string>
#include <string_view>

/// Text that is not Base64, does not decrypt, or a key setting that is not 8 characters.
class ProfileCipherError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class ProfileCipher {
public:
  /// Encrypts `str` with the settings' key and IV and returns the Base64 text.
  static std::string Encrypt(std::string_view str);
  /// Base64-decodes and decrypts `str`; throws ProfileCipherError.
  static std::string Decrypt(std::string_view str);

  /// The same with an explicit 8-byte key and IV.
  static std::string Encrypt(std::string_view str, std::string_view key, std::string_view iv);
  static std::string Decrypt(std::string_view str, std::string_view key, std::string_view iv);

  /// Standard Base64 (RFC 4648, "=" padding, no line breaks).
  static std::string ToBase64(std::string_view bytes);
  /// The bytes of standard Base64 text; ASCII white space is ignored. Throws ProfileCipherError.
  static std::string FromBase64(std::string_view text);
};
