#pragma once
// Private to engine/ads: a house ad unit's answer as the server sends it
// (see HouseAdNetwork.h for the format) and its reader.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ads/AdTypes.h"

namespace engine {

class Sprite;

/// One ad of a house answer.
struct HouseCreative {
  std::string id;
  std::string advertiser;
  std::string title;
  std::string body;
  /// The advertiser's address, opened by a tap on the ad.
  std::string url;
  /// The action button's label.
  std::string action = "Learn more";
  AdValue paid{0, "USD"};
  /// Real seconds before the close button shows (rewarded: before the reward), 0–60.
  double seconds = 5.0;
  Reward reward{1.0, "reward"};
  /// A creative that cannot be displayed: its show fails to open (for trying
  /// out what the game does then).
  bool failsToOpen = false;
  /// The picture's path under the server's address.
  std::string image;
  std::shared_ptr<Sprite> sprite;
};

struct HouseResponse {
  /// Real seconds the answer is held back before it fills, 0–30.
  double latencySeconds = 0.0;
  std::vector<HouseCreative> ads;
};

/// Answers longer than this are refused unread.
inline constexpr std::size_t kMaxHouseResponseBytes = 256 * 1024;
/// Pictures longer than this are refused undecoded.
inline constexpr std::size_t kMaxHouseCreativeBytes = 4 * 1024 * 1024;

/// Whether `path` is a picture path under the server's address: relative,
/// no scheme or host, no way out of the ads folder.
bool IsSafeHouseImagePath(const std::string& path);

/// Reads an answer; a blank one has no ads. Throws std::runtime_error saying
/// what is wrong with it.
HouseResponse ParseHouseResponse(const std::string& body);

}  // namespace engine
