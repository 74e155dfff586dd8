#pragma once
// `--ad KIND`: loads one ad of KIND ("banner", "interstitial", "rewarded" or
// "appopen") at boot, from the network the settings choose, with the unit id
// the game uses for that kind (setting "ads.bannerId", "ads.interstitialId",
// "ads.rewardedId" or "ads.appOpenId"), and shows it once loaded, so that it
// can be looked at (or captured with `--screenshot`).
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/AdTypes.h"

namespace engine {

class BannerView;
class FullScreenAd;

class AdPreview {
public:
  static constexpr const char* kLoaded = "ad preview: loaded ";
  static constexpr const char* kFailed = "ad preview: the ad failed: ";
  static constexpr const char* kRewarded = "ad preview: reward earned ";
  /// Seconds of wall-clock time after which a capture waits no longer for the ad.
  static constexpr double kGiveUpSeconds = 20.0;

  /// The kind a `--ad` value names; nullopt for anything else.
  static std::optional<AdFormat> KindFromName(const std::string& name);
  /// The setting that holds the unit id of `format`.
  static const char* UnitSetting(AdFormat format);

  explicit AdPreview(AdFormat format);
  ~AdPreview();
  AdPreview(const AdPreview&) = delete;
  AdPreview& operator=(const AdPreview&) = delete;

  /// Called once per frame with the seconds the frame lasted.
  void Update(double frameSeconds);
  /// Whether a capture may be taken now: the ad has been on screen a moment
  /// (its countdown visible), it failed, or the wait was given up.
  bool ReadyForCapture() const;

private:
  std::unique_ptr<BannerView> banner_;
  std::shared_ptr<FullScreenAd> ad_;
  bool loaded_ = false;
  bool failed_ = false;
  double shownSeconds_ = 0.0;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace engine
