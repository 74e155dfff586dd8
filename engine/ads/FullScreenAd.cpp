/*
 * Carries an ad from request to screen: a derived type's Load makes the object, Begin asks the
 * network, and the queued answer stores the NetworkAd in ad_ before the caller gets the object.
 * Showing goes through ad_, and events come back through sink_, which the network shares. Destroy
 * is final: it cuts the sink and sets destroyed_, which CanShowAd, IsShowing and ShowContent
 * check.
 */
#include "engine/ads/FullScreenAd.h"

#include "engine/ads/AdQueue.h"
#include "engine/ads/MobileAds.h"

namespace engine {

FullScreenAd::FullScreenAd(AdFormat format, std::string unitId)
    : format_(format), unitId_(std::move(unitId)), sink_(std::make_shared<AdSink>(this)) {}

FullScreenAd::~FullScreenAd() {
  // The sink is cut first, so ending the ad raises no event on a listener being torn down. After
  // an earlier Destroy() the ad gets this call twice, so a NetworkAd has to tolerate that.
  sink_->Disconnect();
  if (ad_) ad_->Destroy();
}

void FullScreenAd::Begin(const AdRequest& request, std::function<void(bool filled, const LoadAdError* error)> done) {
  // `done` keeps the ad object alive until the answer is delivered.
  auto shared = std::make_shared<std::function<void(bool, const LoadAdError*)>>(std::move(done));
  MobileAds::Network().Load(format_, unitId_, request, sink_,
                            [this, shared](std::unique_ptr<NetworkAd> ad, std::optional<LoadAdError> error) {
                              // A lambda holding a unique_ptr cannot be copied; the shared_ptr
                              // around it keeps the queued one copyable.
                              auto held = std::make_shared<std::unique_ptr<NetworkAd>>(std::move(ad));
                              // A network may answer inside Load itself, as HouseAdNetwork does
                              // without a server, so the answer is queued to run later.
                              ads_detail::Queue([this, shared, held, error] {
                                if (*held && !destroyed_) {
                                  ad_ = std::move(*held);
                                  (*shared)(true, nullptr);
                                } else if (*held) {
                                  (*held)->Destroy();
                                } else {
                                  (*shared)(false, error ? &*error : nullptr);
                                }
                              });
                            });
}

bool FullScreenAd::CanShowAd() const { return !destroyed_ && ad_ && ad_->CanShow(); }

bool FullScreenAd::IsShowing() const { return !destroyed_ && ad_ && ad_->IsShowing(); }

void FullScreenAd::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  sink_->Disconnect();
  if (ad_) ad_->Destroy();
}

// Destroy keeps ad_, so the details stay readable afterwards.
ResponseInfo FullScreenAd::GetResponseInfo() const { return ad_ ? ad_->Response() : ResponseInfo{}; }

void FullScreenAd::ShowContent() {
  if (destroyed_) return;
  if (!ad_) {
    AdError error;
    error.code = AdError::kCodeNotReady;
    error.message = kNotLoaded;
    sink_->FailedToOpen(error);
    return;
  }
  ad_->Show();
}

void InterstitialAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback done) {
  LoadInto(std::make_shared<InterstitialAd>(unitId), request, std::move(done));
}

void RewardedAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback done) {
  LoadInto(std::make_shared<RewardedAd>(unitId), request, std::move(done));
}

void RewardedAd::Show(std::function<void(Reward)> userEarnedReward) {
  // Stored before showing, so the callback is in place when the reward arrives.
  userEarnedReward_ = std::move(userEarnedReward);
  ShowContent();
}

void RewardedAd::OnEarnedReward(const Reward& reward) {
  if (userEarnedReward_) userEarnedReward_(reward);
}

void AppOpenAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback done) {
  LoadInto(std::make_shared<AppOpenAd>(unitId), request, std::move(done));
}

}  // namespace engine
