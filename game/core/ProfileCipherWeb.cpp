// The browser build has no DES of its own yet: every use of the cipher fails
// with a ProfileCipherError that says so, and the profile is neither read
// nor written (nothing stored is touched).
#include "core/ProfileCipher.h"

namespace {
constexpr const char* kNoCipher = "the profile cipher is not available in the browser build";
}  // namespace

std::string ProfileCipher::Encrypt(std::string_view) { throw ProfileCipherError(kNoCipher); }
std::string ProfileCipher::Decrypt(std::string_view) { throw ProfileCipherError(kNoCipher); }
std::string ProfileCipher::Encrypt(std::string_view, std::string_view, std::string_view) { throw ProfileCipherError(kNoCipher); }
std::string ProfileCipher::Decrypt(std::string_view, std::string_view, std::string_view) { throw ProfileCipherError(kNoCipher); }
std::string ProfileCipher::ToBase64(std::string_view) { throw ProfileCipherError(kNoCipher); }
std::string ProfileCipher::FromBase64(std::string_view) { throw ProfileCipherError(kNoCipher); }
