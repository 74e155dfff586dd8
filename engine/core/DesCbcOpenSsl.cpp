// The desktop's DES-CBC: OpenSSL's, from its legacy provider.
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>

#include "engine/core/DesCbc.h"

namespace engine {
namespace {

constexpr const char* kNoDes = "DES-CBC is not available from the legacy provider";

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
  if (context.Cipher() == nullptr) throw DesCbcUnavailable(kNoDes);
  return context.Cipher();
}

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

std::optional<std::string> Run(std::string_view input, std::string_view key, std::string_view iv, bool encrypt) {
  if (key.size() != DesCbc::kBlock || iv.size() != DesCbc::kBlock) return std::nullopt;
  if (!encrypt && (input.empty() || input.size() % DesCbc::kBlock != 0)) return std::nullopt;
  const EVP_CIPHER* des = Des();
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
  // PKCS#7 padding is EVP's default for block ciphers.
  if (EVP_CipherInit_ex2(ctx.get(), des, k, v, encrypt ? 1 : 0, nullptr) != 1) return std::nullopt;
  std::string out(input.size() + DesCbc::kBlock, '\0');
  int written = 0;
  int last = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &written, reinterpret_cast<const unsigned char*>(input.data()),
                       static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), o + written, &last) != 1) {
    return std::nullopt;
  }
  out.resize(static_cast<std::size_t>(written + last));
  return out;
}

}  // namespace

std::optional<std::string> DesCbc::Encrypt(std::string_view plain, std::string_view key, std::string_view iv) {
  return Run(plain, key, iv, true);
}

std::optional<std::string> DesCbc::Decrypt(std::string_view cipher, std::string_view key, std::string_view iv) {
  return Run(cipher, key, iv, false);
}

}  // namespace engine
