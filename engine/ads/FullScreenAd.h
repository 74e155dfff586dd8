#pragma once
// What interstitial, rewarded and app-open ads share: loading through the
// network, whether the ad can be shown, showing it, destroying it, the
// response details and the events of its full-screen content. Every event
// runs on the main thread, from the frame loop.
#include <functional>
#include <memory>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdSink.h"
#include "engine/ads/AdTypes.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class FullScreenAd : public AdListener {
public:
  static constexpr const char* kNotLoaded = "The ad is not loaded.";
  static constexpr const char* kDestroyed = "The ad was destroyed.";

  ~FullScreenAd() override;
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  /// Paid: the money the showing earned (value in millionths, currency code).
  UiEvent<AdValue> OnAdPaid;
  UiEvent<> OnAdImpressionRecorded;
  UiEvent<> OnAdClicked;
  UiEvent<> OnAdFullScreenContentOpened;
  UiEvent<> OnAdFullScreenContentClosed;
  UiEvent<AdError> OnAdFullScreenContentFailed;

  AdFormat Format() const { return format_; }
  const std::string& UnitId() const { return unitId_; }
  /// Whether Show would put the ad on screen now.
  bool CanShowAd() const;
  /// Whether its content is on screen now.
  bool IsShowing() const;
  /// Takes the ad off the screen (if it is there) and drops it: no event of
  /// it is delivered any more, and it can no longer be shown.
  void Destroy();
  bool IsDestroyed() const { return destroyed_; }
  ResponseInfo GetResponseInfo() const;

  void OnPaid(const AdValue& value) override { OnAdPaid.Invoke(value); }
  void OnImpression() override { OnAdImpressionRecorded.Invoke(); }
  void OnClicked() override { OnAdClicked.Invoke(); }
  void OnOpened() override { OnAdFullScreenContentOpened.Invoke(); }
  void OnClosed() override { OnAdFullScreenContentClosed.Invoke(); }
  void OnFailedToOpen(const AdError& error) override { OnAdFullScreenContentFailed.Invoke(error); }

protected:
  FullScreenAd(AdFormat format, std::string unitId);

  /// Loads `ad` (a new object of the derived type) and calls `done` from the
  /// frame loop with it or with the error.
  template <class T>
  static void LoadInto(std::shared_ptr<T> ad, const AdRequest& request,
                       std::function<void(std::shared_ptr<T>, const LoadAdError*)> done);
  /// Shows the content, or reports it failed to open.
  void ShowContent();

private:
  AdFormat format_;
  std::string unitId_;
  std::shared_ptr<AdSink> sink_;
  std::unique_ptr<NetworkAd> ad_;
  bool destroyed_ = false;

  void Begin(const AdRequest& request, std::function<void(bool filled, const LoadAdError* error)> done);
};

template <class T>
void FullScreenAd::LoadInto(std::shared_ptr<T> ad, const AdRequest& request,
                            std::function<void(std::shared_ptr<T>, const LoadAdError*)> done) {
  T* raw = ad.get();
  raw->Begin(request, [ad = std::move(ad), done = std::move(done)](bool filled, const LoadAdError* error) mutable {
    if (!done) return;
    if (filled) {
      done(std::move(ad), nullptr);
    } else {
      done(nullptr, error);
    }
  });
}

/// Shown between two moments of the game; reports closed when the player closes it.
class InterstitialAd : public FullScreenAd {
public:
  using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, const LoadAdError* error)>;
  /// Asks the network for an interstitial of `unitId`. `done` runs once from
  /// the frame loop: with the ad, or with the error (a faulty network may give neither).
  static void Load(const std::string& unitId, const AdRequest& request, LoadCallback done);
  void Show() { ShowContent(); }

  explicit InterstitialAd(std::string unitId) : FullScreenAd(AdFormat::Interstitial, std::move(unitId)) {}
};

/// Grants a reward when watched to the end.
class RewardedAd : public FullScreenAd {
public:
  using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, const LoadAdError* error)>;
  static void Load(const std::string& unitId, const AdRequest& request, LoadCallback done);
  /// Shows the ad; `userEarnedReward` runs when the network reports the
  /// player earned the reward.
  void Show(std::function<void(Reward)> userEarnedReward);

  void OnEarnedReward(const Reward& reward) override;

  explicit RewardedAd(std::string unitId) : FullScreenAd(AdFormat::Rewarded, std::move(unitId)) {}

private:
  std::function<void(Reward)> userEarnedReward_;
};

/// Shown when the app comes to the foreground.
class AppOpenAd : public FullScreenAd {
public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, const LoadAdError* error)>;
  static void Load(const std::string& unitId, const AdRequest& request, LoadCallback done);
  void Show() { ShowContent(); }

  explicit AppOpenAd(std::string unitId) : FullScreenAd(AdFormat::AppOpen, std::move(unitId)) {}
};

}  // namespace engine
