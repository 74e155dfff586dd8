/*
 * Keeps at most one network ad on view and swaps it when a later load succeeds. The network's
 * answer is queued, then checked against the sink and the load's generation, so a result that
 * arrives after Destroy or a newer LoadAd is discarded.
 */
#include "engine/ads/BannerView.h"

#include "engine/ads/AdQueue.h"
#include "engine/ads/MobileAds.h"

namespace engine {

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : unitId_(std::move(unitId)), size_(size), position_(position), sink_(std::make_shared<AdSink>(this)) {}

BannerView::~BannerView() { Destroy(); }

void BannerView::LoadAd(const AdRequest& request) {
  if (destroyed_) return;
  // Replacing the token expires the weak pointer held by any earlier load, so only the latest one
  // can take effect.
  generation_ = std::make_shared<int>(0);
  std::weak_ptr<int> generation = generation_;
  std::weak_ptr<AdSink> sink = sink_;
  MobileAds::Network().Load(
      AdFormat::Banner, unitId_, request, sink_,
      [this, generation, sink](std::unique_ptr<NetworkAd> ad, std::optional<LoadAdError> error) {
        // std::function needs a copyable callable, so the move-only ad is wrapped in a shared
        // pointer.
        auto held = std::make_shared<std::unique_ptr<NetworkAd>>(std::move(ad));
        ads_detail::Queue([this, generation, sink, held, error] {
          // Dropped when the view was destroyed or loaded again meanwhile.
          std::shared_ptr<AdSink> alive = sink.lock();
          if (!alive || !alive->Connected() || generation.expired()) {
            if (*held) (*held)->Destroy();
            return;
          }
          if (*held) {
            // The old ad stays up until its replacement is here; a failed reload leaves it in
            // place.
            if (ad_) ad_->Destroy();
            ad_ = std::move(*held);
            ad_->Place(size_, position_);
            // Applies a Show or Hide made while the ad was still loading.
            ad_->SetVisible(visible_);
            OnBannerAdLoaded.Invoke();
          } else {
            LoadAdError failure;
            if (error) {
              failure = *error;
            } else {
              failure.message = "no ad and no error";
            }
            OnBannerAdLoadFailed.Invoke(failure);
          }
        });
      });
}

void BannerView::Show() {
  visible_ = true;
  if (ad_ && !destroyed_) ad_->SetVisible(true);
}

void BannerView::Hide() {
  visible_ = false;
  if (ad_ && !destroyed_) ad_->SetVisible(false);
}

void BannerView::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  sink_->Disconnect();
  generation_.reset();
  if (ad_) ad_->Destroy();
  ad_.reset();
}

ResponseInfo BannerView::GetResponseInfo() const { return ad_ ? ad_->Response() : ResponseInfo{}; }

}  // namespace engine
