#pragma once
// DES in CBC mode with PKCS#7 padding over bytes, with an 8-byte key and an
// 8-byte initialisation vector. The desktop's comes from OpenSSL
// (DesCbcOpenSsl.cpp), the browser's from the des.js library bundled into the
// page's script (DesCbcWeb.cpp, web/des); both give the same bytes.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

/// The platform has no DES to offer; what() says why.
class DesCbcUnavailable : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct DesCbc {
  /// Bytes of a block, of the key and of the initialisation vector.
  static constexpr std::size_t kBlock = 8;

  /// The ciphertext of `plain` (padded to a whole number of blocks, at least
  /// one), or nullopt when the key or IV is not 8 bytes or the cipher fails.
  /// Throws DesCbcUnavailable.
  static std::optional<std::string> Encrypt(std::string_view plain, std::string_view key, std::string_view iv);
  /// The plain bytes of `cipher`, or nullopt when it is empty, not a whole
  /// number of blocks, its padding is wrong (as with another key) or the key
  /// or IV is not 8 bytes. Throws DesCbcUnavailable.
  static std::optional<std::string> Decrypt(std::string_view cipher, std::string_view key, std::string_view iv);
};

}  // namespace engine
