// The browser's DES-CBC: des.js, bundled into the page's script with the glue
// this calls (web/des/glue.js, `pulsetrackDes`). The glue is loaded on every
// thread of the page, so the profile writer's worker encrypts on its own.
#include <emscripten/emscripten.h>

#include "engine/core/DesCbc.h"

namespace {

constexpr const char* kNoDes = "DES-CBC is not available: the page's script has no des.js";
constexpr int kRefused = -1;
constexpr int kNoGlue = -2;

// Writes the result to `output` (room for `size` + 8 bytes) and returns its
// length; kRefused (-1) when the input does not decrypt, kNoGlue (-2) without
// the glue.
EM_JS(int, pulsetrack_des_cbc, (int encrypt, const char* key, const char* iv, const char* input, int size, char* output), {
  if (typeof pulsetrackDes === "undefined") return -2;
  var k = HEAPU8.slice(key, key + 8);
  var v = HEAPU8.slice(iv, iv + 8);
  var bytes = HEAPU8.slice(input, input + size);
  var result = encrypt ? pulsetrackDes.encrypt(k, v, bytes) : pulsetrackDes.decrypt(k, v, bytes);
  if (result === null) return -1;
  HEAPU8.set(result, output);
  return result.length;
});

std::optional<std::string> Run(std::string_view input, std::string_view key, std::string_view iv, bool encrypt) {
  using engine::DesCbc;
  if (key.size() != DesCbc::kBlock || iv.size() != DesCbc::kBlock) return std::nullopt;
  std::string out(input.size() + DesCbc::kBlock, '\0');
  const int n = pulsetrack_des_cbc(encrypt ? 1 : 0, key.data(), iv.data(), input.data(), static_cast<int>(input.size()),
                                   out.data());
  if (n == kNoGlue) throw engine::DesCbcUnavailable(kNoDes);
  if (n == kRefused || n < 0 || static_cast<std::size_t>(n) > out.size()) return std::nullopt;
  out.resize(static_cast<std::size_t>(n));
  return out;
}

}  // namespace

namespace engine {

std::optional<std::string> DesCbc::Encrypt(std::string_view plain, std::string_view key, std::string_view iv) {
  return Run(plain, key, iv, true);
}

std::optional<std::string> DesCbc::Decrypt(std::string_view cipher, std::string_view key, std::string_view iv) {
  return Run(cipher, key, iv, false);
}

}  // namespace engine
