/*
 * Gives ad formats their lowercase names and prints response details as one line.
 */
#include "engine/ads/AdTypes.h"

namespace engine {

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::AppOpen: return "appopen";
  }
  return "banner";
}

// One filled field is enough for both to be printed, the other as an empty string.
std::string ResponseInfo::ToString() const {
  if (responseId.empty() && adSource.empty()) return "";
  return "{ \"ResponseId\": \"" + responseId + "\", \"AdSource\": \"" + adSource + "\" }";
}

}  // namespace engine
