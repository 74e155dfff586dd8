// The ad manager's shows of the full-screen kinds, one at a time.
#include "ads/GoogleADManager.h"

#include "ads/AdManagerTexts.h"
#include "core/MessageManager.h"
#include "core/PanelEnums.h"
#include "ui/UIPanelManager.h"

using engine::AdFormat;
using engine::Log;
using namespace ad_manager;

void GoogleADManager::ShowInterstitialAd(CallBack _callBack) {
  if (showing_ != Showing::None) {
    // One full-screen ad at a time: this continuation waits for the one showing.
    Log::Error(kShowRefused);
    heldCallBacks_.push_back(std::move(_callBack));
    return;
  }
  interCallBack = _callBack;
  if (_interstitialAd && _interstitialAd->CanShowAd()) {
    showing_ = Showing::Interstitial;
    ++showSerial_;
    _interstitialAd->Show();
    return;
  }
  interCallBack = {};
  RunContinuation(_callBack);
  if (_interstitialAd) DestroyInterstitialAd();
  EnsureLoaded(AdFormat::Interstitial);
}

void GoogleADManager::DestroyInterstitialAd() {
  if (!_interstitialAd) return;
  Log::Info(kDestroyingInterstitial);
  _interstitialAd->Destroy();
  _interstitialAd.reset();
  // A destroyed ad reports nothing more: the show it was in is over.
  EndShow(Showing::Interstitial);
}

void GoogleADManager::ShowRewardedAd(CallBack _callBack, CallBack _fail) {
  if (showing_ != Showing::None) {
    Log::Error(kShowRefused);
    return;
  }
  if (_rewardedAd && _rewardedAd->CanShowAd()) {
    Log::Info(kShowingRewarded);
    showing_ = Showing::Rewarded;
    ++showSerial_;
    // Granted at most once per show, whatever the network reports.
    auto granted = std::make_shared<bool>(false);
    _rewardedAd->Show([granted, _callBack](engine::Reward reward) {
      if (*granted) return;
      *granted = true;
      RunContinuation(_callBack);
      Log::Info(kRewardGranted + AmountText(reward.amount) + " " + reward.type);
    });
    return;
  }
  RunContinuation(_fail);
  OpenTip(kRewardNotReady);
  if (_rewardedAd) DestroyRewardAd();
  EnsureLoaded(AdFormat::Rewarded);
}

void GoogleADManager::DestroyRewardAd() {
  if (!_rewardedAd) return;
  Log::Info(kDestroyingRewarded);
  _rewardedAd->Destroy();
  _rewardedAd.reset();
  EndShow(Showing::Rewarded);
}

void GoogleADManager::OpenTip(const std::string& text) {
  // The tip screen opens first, so that its listener is there for the text.
  UIPanelManager::Instance().OpenPanel(PanelType::TipPanel);
  MessageManager::BroadMessage(kTipMessage, text);
}

void GoogleADManager::ShowAppOpenAd() {
  if (showing_ != Showing::None) {
    Log::Error(kShowRefused);
    return;
  }
  if (_appOpenAd && _appOpenAd->CanShowAd() && now() < appOpenExpireTime) {
    Log::Info(kShowingAppOpen);
    showing_ = Showing::AppOpen;
    ++showSerial_;
    _appOpenAd->Show();
    return;
  }
  Log::Error(kAppOpenNotReady);
}

void GoogleADManager::DestroyAppOpenAd() {
  if (!_appOpenAd) return;
  Log::Info(kDestroyingAppOpen);
  _appOpenAd->Destroy();
  _appOpenAd.reset();
  EndShow(Showing::AppOpen);
}
