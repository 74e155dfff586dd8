/*
 * Starts loading one ad of a chosen kind on construction, shows it when it arrives and tells a
 * capture when to go ahead. The outcome comes back through callbacks that set loaded_ or failed_.
 * The three full-screen kinds share one handler that keeps and shows the ad, while a banner
 * reports through its own events. Update adds up frame time once loaded_ is set, and
 * ReadyForCapture weighs both flags, that sum and the wall clock.
 */
#include "engine/ads/AdPreview.h"

#include <chrono>

#include "engine/ads/BannerView.h"
#include "engine/ads/FullScreenAd.h"
#include "engine/ads/MobileAds.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace engine {
namespace {

// Real seconds the ad shows before it is captured: long enough for its
// countdown to have started.
constexpr double kShownBeforeCapture = 1.0;

}  // namespace

std::optional<AdFormat> AdPreview::KindFromName(const std::string& name) {
  for (AdFormat format : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}) {
    // Comparing with AdFormatName keeps the accepted names the same as the ones logged; the match
    // is exact, case included.
    if (name == AdFormatName(format)) return format;
  }
  return std::nullopt;
}

const char* AdPreview::UnitSetting(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "ads.bannerId";
    case AdFormat::Interstitial: return "ads.interstitialId";
    case AdFormat::Rewarded: return "ads.rewardedId";
    case AdFormat::AppOpen: return "ads.appOpenId";
  }
  return "ads.bannerId";
}

AdPreview::AdPreview(AdFormat format) {
  const std::string unit = Settings::Get().String(UnitSetting(format));
  const std::string kind = AdFormatName(format);
  auto failed = [this, kind](const std::string& text) {
    failed_ = true;
    Log::Error(kFailed + kind + ": " + text);
  };
  // Takes the base class so that one handler serves all three full-screen kinds; error may be null
  // even when ad is.
  auto filled = [this, kind](std::shared_ptr<FullScreenAd> ad, const LoadAdError* error) {
    if (!ad) {
      failed_ = true;
      Log::Error(kFailed + kind + ": " + (error != nullptr ? error->GetMessage() : std::string("no ad")));
      return;
    }
    Log::Info(kLoaded + kind + " " + ad->GetResponseInfo().ToString());
    loaded_ = true;
    ad_ = ad;
    // Attached before Show below, so a failure to open is caught even though loaded_ is already
    // set.
    ad_->OnAdFullScreenContentFailed.AddListener([this, kind](AdError error) {
      failed_ = true;
      Log::Error(kFailed + kind + ": " + error.GetMessage());
    });
    if (auto* rewarded = dynamic_cast<RewardedAd*>(ad.get())) {
      rewarded->Show([](Reward reward) { Log::Info(kRewarded + std::to_string(reward.amount) + " " + reward.type); });
    } else if (auto* interstitial = dynamic_cast<InterstitialAd*>(ad.get())) {
      interstitial->Show();
    } else if (auto* appOpen = dynamic_cast<AppOpenAd*>(ad.get())) {
      appOpen->Show();
    }
  };
  MobileAds::Initialize([](const InitializationStatus&) {});
  switch (format) {
    case AdFormat::Banner:
      banner_ = std::make_unique<BannerView>(unit, AdSize::Banner(), AdPosition::Bottom);
      banner_->OnBannerAdLoaded.AddListener([this, kind] {
        loaded_ = true;
        Log::Info(kLoaded + kind + " " + banner_->GetResponseInfo().ToString());
      });
      // Both listeners are in place before LoadAd, so neither outcome can be missed.
      banner_->OnBannerAdLoadFailed.AddListener([failed](LoadAdError error) { failed(error.GetMessage()); });
      banner_->LoadAd({});
      break;
    case AdFormat::Interstitial:
      InterstitialAd::Load(unit, {}, [filled](std::shared_ptr<InterstitialAd> ad, const LoadAdError* e) { filled(ad, e); });
      break;
    case AdFormat::Rewarded:
      RewardedAd::Load(unit, {}, [filled](std::shared_ptr<RewardedAd> ad, const LoadAdError* e) { filled(ad, e); });
      break;
    case AdFormat::AppOpen:
      AppOpenAd::Load(unit, {}, [filled](std::shared_ptr<AppOpenAd> ad, const LoadAdError* e) { filled(ad, e); });
      break;
  }
}

// Defined here because the header only forward-declares BannerView, and unique_ptr needs the
// complete type to delete it.
AdPreview::~AdPreview() = default;

void AdPreview::Update(double frameSeconds) {
  if (loaded_) shownSeconds_ += frameSeconds;
}

bool AdPreview::ReadyForCapture() const {
  // The wait for the network is measured on the wall clock: a capture run
  // advances its frames faster than real time.
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  // With frames of 0.25 s, the fourth Update after loading brings the sum to 1.0 and allows the
  // capture; a failure or the time limit allows it without any shown time.
  return failed_ || waited >= kGiveUpSeconds || (loaded_ && shownSeconds_ >= kShownBeforeCapture);
}

}  // namespace engine
