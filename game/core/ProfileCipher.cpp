#include "core/ProfileCipher.h"

#include <memory>
#include <mutex>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include "engine/core/Settings.h"

namespace {

constexpr const char* kKeySetting = "profileKey";
constexpr const char* kIvSetting = "profileIv";
constexpr const char* kBadKey = "the profile cipher setting is not 8 characters: ";
constexpr const char* kNoDes = "DES-CBC is not available from the legacy provider";
constexpr const char* kNotBase64 = "the profile text is not Base64";
constexpr const char* kNotDecrypted = "the profile text does not decrypt";
constexpr const char* kNotEncrypted = "the profile text could not be encrypted";

// DES lives in OpenSSL's legacy provider. It is loaded into a library context
// of our own so that the weak algorithm never becomes available to the rest of
// the process (the TLS stack keeps using the default context).
class DesContext {
public:
  DesContext() {
    ctx_ = OSSL_LIB_CTX_new();
    if (ctx_ == nullptr) return;
    legacy_ = OSSL_PROVIDER_load(ctx_, "legacy");
    default_ = OSSL_PROVIDER_load(ctx_, "default");
    cipher_ = EVP_CIPHER_fetch(ctx_, "DES-CBC", nullptr);
  }
  ~DesContext() {
    EVP_CIPHER_free(cipher_);
    if (default_ != nullptr) OSSL_PROVIDER_unload(default_);
    if (legacy_ != nullptr) OSSL_PROVIDER_unload(legacy_);
    OSSL_LIB_CTX_free(ctx_);
  }
  DesContext(const DesContext&) = delete;
  DesContext& operator=(const DesContext&) = delete;

  const EVP_CIPHER* Cipher() const { return cipher_; }

private:
  OSSL_LIB_CTX* ctx_ = nullptr;
  OSSL_PROVIDER* legacy_ = nullptr;
  OSSL_PROVIDER* default_ = nullptr;
  EVP_CIPHER* cipher_ = nullptr;
};

const EVP_CIPHER* Des() {
  static DesContext context;
  if (context.Cipher() == nullptr) throw ProfileCipherError(kNoDes);
  return context.Cipher();
}

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

std::string Setting(const char* name) {
  std::string value = engine::Settings::Get().String(name);
  // The value itself never goes into a message.
  if (value.size() != 8) throw ProfileCipherError(kBadKey + std::string(name));
  return value;
}

std::string Run(std::string_view input, std::string_view key, std::string_view iv, bool encrypt) {
  if (key.size() != 8) throw ProfileCipherError(kBadKey + std::string(kKeySetting));
  if (iv.size() != 8) throw ProfileCipherError(kBadKey + std::string(kIvSetting));
  const char* failure = encrypt ? kNotEncrypted : kNotDecrypted;
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw ProfileCipherError(failure);
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
  // PKCS#7 padding is EVP's default for block ciphers.
  if (EVP_CipherInit_ex2(ctx.get(), Des(), k, v, encrypt ? 1 : 0, nullptr) != 1) throw ProfileCipherError(failure);
  if (!encrypt && input.size() % 8 != 0) throw ProfileCipherError(failure);
  std::string out(input.size() + 8, '\0');
  int written = 0;
  int last = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &written, reinterpret_cast<const unsigned char*>(input.data()),
                       static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), o + written, &last) != 1) {
    throw ProfileCipherError(failure);
  }
  out.resize(static_cast<std::size_t>(written + last));
  return out;
}

bool IsBase64Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string ProfileCipher::Encrypt(std::string_view str) { return Encrypt(str, Setting(kKeySetting), Setting(kIvSetting)); }
std::string ProfileCipher::Decrypt(std::string_view str) { return Decrypt(str, Setting(kKeySetting), Setting(kIvSetting)); }

std::string ProfileCipher::Encrypt(std::string_view str, std::string_view key, std::string_view iv) {
  return ToBase64(Run(str, key, iv, true));
}

std::string ProfileCipher::Decrypt(std::string_view str, std::string_view key, std::string_view iv) {
  std::string bytes = FromBase64(str);
  if (bytes.empty()) throw ProfileCipherError(kNotDecrypted);
  return Run(bytes, key, iv, false);
}

std::string ProfileCipher::ToBase64(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string ProfileCipher::FromBase64(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (IsBase64Space(c)) continue;
    bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                    c == '/' || c == '=';
    if (!alphabet) throw ProfileCipherError(kNotBase64);
    clean.push_back(c);
  }
  if (clean.size() % 4 != 0) throw ProfileCipherError(kNotBase64);
  // "=" may only end the text, at most twice.
  std::size_t padding = 0;
  while (padding < clean.size() && clean[clean.size() - 1 - padding] == '=') ++padding;
  if (padding > 2 || clean.find('=') < clean.size() - padding) throw ProfileCipherError(kNotBase64);
  if (clean.empty()) return {};
  std::string out(clean.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
  if (n < 0) throw ProfileCipherError(kNotBase64);
  // EVP_DecodeBlock counts the zero bytes that stand for the padding; drop them.
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}
