#pragma once
// Private to game/ads: the ad manager's log texts and the small helpers its
// files share.
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "core/CallBacks.h"
#include "engine/ads/AdTypes.h"
#include "engine/core/Log.h"

namespace ad_manager {

using engine::AdFormat;

/// Logs a failed load: a network with no ad to give (a no-fill, or no ad
/// network at all) is how ads are, not a fault, and is an information line;
/// every other failure is an error.
inline void LogLoadFailure(const std::string& line, const engine::LoadAdError& error) {
  if (error.GetCode() == engine::AdError::kCodeNoFill) {
    engine::Log::Info(line);
  } else {
    engine::Log::Error(line);
  }
}

inline constexpr const char* kLoadingBanner = "Loading banner ad.";
inline constexpr const char* kCreatingBanner = "Creating banner view.";
inline constexpr const char* kBannerCreated = "Banner view created.";
inline constexpr const char* kShowingBanner = "Showing banner view.";
inline constexpr const char* kDestroyingBanner = "Destroying banner view.";
inline constexpr const char* kLoadingInterstitial = "Loading interstitial ad.";
inline constexpr const char* kDestroyingInterstitial = "Destroying interstitial ad.";
inline constexpr const char* kLoadingRewarded = "Loading rewarded ad.";
inline constexpr const char* kShowingRewarded = "Showing rewarded ad.";
inline constexpr const char* kRewardGranted = "Rewarded ad granted a reward: ";
inline constexpr const char* kDestroyingRewarded = "Destroying rewarded ad.";
inline constexpr const char* kLoadingAppOpen = "Loading app open ad.";
inline constexpr const char* kShowingAppOpen = "Showing app open ad.";
inline constexpr const char* kDestroyingAppOpen = "Destroying app open ad.";
inline constexpr const char* kOpenInspector = "Open ad Inspector.";
inline constexpr const char* kInspectorFailed = "ad Inspector failed to open with error: ";
inline constexpr const char* kInspectorOpened = "Ad Inspector opened successfully.";
inline constexpr const char* kAppStateChanged = "App State changed to : ";
inline constexpr const char* kContinuationFailed = "an ad continuation failed: ";
inline constexpr const char* kTipMessage = "OnHandleTipMessage";

inline constexpr const char* kBannerLoaded = "Banner view loaded an ad with response : ";
inline constexpr const char* kBannerLoadFailed = "Banner view failed to load an ad with error : ";
inline constexpr const char* kBannerName = "Banner view";

// Real seconds after the return to the foreground before a show that never
// reported its end, and whose ad is no longer on screen, is taken as over.
inline constexpr float kForegroundGrace = 0.5f;
// Real seconds a closed ad is kept so that a reward reported after the close still arrives.
inline constexpr float kRetireSeconds = 2.0f;

struct KindTexts {
  const char* name;
  const char* nullAndNull;
};

inline KindTexts TextsOf(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return {"Interstitial ad", "Unexpected error: Interstitial load event fired with null ad and null error."};
    case AdFormat::Rewarded:
      return {"Rewarded ad", "Unexpected error: Rewarded load event fired with null ad and null error."};
    default:
      return {"App open ad", "Unexpected error: App open ad load event fired with  null ad and null error."};
  }
}

// "10" for whole amounts, "2.5" otherwise.
inline std::string AmountText(double amount) {
  char text[32];
  if (std::floor(amount) == amount && std::fabs(amount) < 1e15) {
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(amount));
  } else {
    std::snprintf(text, sizeof text, "%g", amount);
  }
  return text;
}

inline std::string PaidText(const std::string& name, const engine::AdValue& value) {
  return name + " paid " + std::to_string(value.value) + " " + value.currencyCode + ".";
}

inline void RunContinuation(const CallBack& callBack) {
  if (!callBack) return;
  try {
    callBack();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(kContinuationFailed) + e.what());
  }
}


}  // namespace ad_manager
