#pragma once
// A banner: a strip of the standard size at the top or bottom of the screen,
// drawn over every screen layer. LoadAd fills it (again) from the network;
// Show and Hide decide whether it is seen (a new view is shown once loaded
// until Hide is called). Every event runs on the main thread, from the
// frame loop.
#include <memory>
#include <string>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdSink.h"
#include "engine/ads/AdTypes.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class BannerView : public AdListener {
public:
  BannerView(std::string unitId, AdSize size, AdPosition position);
  ~BannerView() override;
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  UiEvent<> OnBannerAdLoaded;
  UiEvent<LoadAdError> OnBannerAdLoadFailed;
  UiEvent<AdValue> OnAdPaid;
  UiEvent<> OnAdImpressionRecorded;
  UiEvent<> OnAdClicked;
  UiEvent<> OnAdFullScreenContentOpened;
  UiEvent<> OnAdFullScreenContentClosed;

  /// Asks the network for an ad; a loaded one replaces the one shown.
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  /// Takes the banner off the screen for good; no event is delivered any more.
  void Destroy();

  bool IsLoaded() const { return ad_ != nullptr; }
  /// Whether the view wants to be seen (shown and not hidden or destroyed).
  bool IsVisible() const { return visible_ && !destroyed_; }
  const std::string& UnitId() const { return unitId_; }
  AdSize Size() const { return size_; }
  AdPosition Position() const { return position_; }
  ResponseInfo GetResponseInfo() const;

  void OnPaid(const AdValue& value) override { OnAdPaid.Invoke(value); }
  void OnImpression() override { OnAdImpressionRecorded.Invoke(); }
  void OnClicked() override { OnAdClicked.Invoke(); }
  void OnOpened() override { OnAdFullScreenContentOpened.Invoke(); }
  void OnClosed() override { OnAdFullScreenContentClosed.Invoke(); }

private:
  std::string unitId_;
  AdSize size_;
  AdPosition position_;
  std::shared_ptr<AdSink> sink_;
  // Each load gets a generation so that an answer to an older load is dropped.
  std::shared_ptr<int> generation_;
  std::unique_ptr<NetworkAd> ad_;
  bool visible_ = true;
  bool destroyed_ = false;
};

}  // namespace engine
