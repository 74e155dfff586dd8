// The house ad network's answer reader: any bytes either throw
// std::runtime_error or give ads whose fields keep their limits.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ads/HouseResponse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  try {
    const engine::HouseResponse response = engine::ParseHouseResponse(body);
    if (!(response.latencySeconds >= 0.0 && response.latencySeconds <= 30.0)) __builtin_trap();
    for (const engine::HouseCreative& ad : response.ads) {
      if (!engine::IsSafeHouseImagePath(ad.image)) __builtin_trap();
      if (!(ad.seconds >= 0.0 && ad.seconds <= 60.0) || ad.paid.value < 0) __builtin_trap();
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
