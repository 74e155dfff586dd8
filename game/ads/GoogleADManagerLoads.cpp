// The ad manager's loads of the full-screen kinds (with their retries) and
// the events of the ads it holds.
#include "ads/GoogleADManager.h"

#include "ads/AdManagerTexts.h"
#include "engine/timer/TimerService.h"

using engine::AdFormat;
using engine::Log;
using namespace ad_manager;

// Loads the full-screen kinds, retries failed loads and moves the manager on when a show ends.
// LoadInterstitialAd and its siblings drop the held ad and enter StartLoad, whose callback either
// stores the new ad and attaches its listeners or goes to LoadFailed, where a timer leads back
// through EnsureLoaded. A closed or failed ad is replaced first; then EndShow releases the waiting
// continuations. The Loader of each kind carries the state they share, and its generation lets
// only the newest load count.
GoogleADManager::Loader& GoogleADManager::LoaderOf(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return interstitialLoader_;
    case AdFormat::Rewarded: return rewardedLoader_;
    case AdFormat::AppOpen: return appOpenLoader_;
    default: return bannerLoader_;
  }
}

void GoogleADManager::Load(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return LoadInterstitialAd();
    case AdFormat::Rewarded: return LoadRewardAd();
    case AdFormat::AppOpen: return LoadAppOpenAd();
    default: return LoadBannerAd();
  }
}

void GoogleADManager::EnsureLoaded(AdFormat format) {
  Loader& loader = LoaderOf(format);
  const bool held = (format == AdFormat::Interstitial && _interstitialAd) || (format == AdFormat::Rewarded && _rewardedAd) ||
                    (format == AdFormat::AppOpen && _appOpenAd);
  // After a failure loading is false, so a call made while a retry waits loads at once, and
  // StartLoad cancels that retry.
  if (held || loader.loading) return;
  Load(format);
}

void GoogleADManager::LoadFailed(AdFormat format) {
  Loader& loader = LoaderOf(format);
  engine::Handle<GoogleADManager> self = this;
  loader.retryTimer = engine::TimerService::Get().Start(
      loader.retry.NextWait(),
      [self, format] {
        // Goes through EnsureLoaded rather than Load, so an ad that arrived in the meantime is
        // kept.
        if (GoogleADManager* manager = self.Get()) manager->EnsureLoaded(format);
      },
      {}, engine::TimerClock::Real);
}

template <class T>
void GoogleADManager::StartLoad(AdFormat format, const std::string& unitId, std::shared_ptr<T>& slot) {
  Loader& loader = LoaderOf(format);
  loader.retryTimer.Cancel();
  loader.loading = true;
  // Example: load 1 is under way when load 2 starts. The result of load 1 finds generation 2, its
  // ad is destroyed, and loading stays true for load 2.
  const int generation = ++loader.generation;
  engine::Handle<GoogleADManager> self = this;
  // Points at a member of the manager, so it may be written only after the callback has found the
  // manager alive.
  std::shared_ptr<T>* held = &slot;
  T::Load(unitId, engine::AdRequest{}, [self, format, generation, held](std::shared_ptr<T> ad, const engine::LoadAdError* error) {
    GoogleADManager* manager = self.Get();
    Loader* loader = manager != nullptr ? &manager->LoaderOf(format) : nullptr;
    if (loader == nullptr || manager->destroyed_ || loader->generation != generation) {
      // The manager is gone, or a newer load of this kind replaced this one.
      if (ad) ad->Destroy();
      return;
    }
    // Cleared only past the generation check; an outdated result must not mark the newer load as
    // finished.
    loader->loading = false;
    const KindTexts texts = TextsOf(format);
    if (error != nullptr) {
      LogLoadFailure(std::string(texts.name) + " failed to load an ad with error : " + error->GetMessage(), *error);
      manager->LoadFailed(format);
      return;
    }
    if (!ad) {
      Log::Error(texts.nullAndNull);
      manager->LoadFailed(format);
      return;
    }
    Log::Info(std::string(texts.name) + " loaded with response : " + ad->GetResponseInfo().ToString());
    loader->retry.Succeeded();
    *held = ad;
    // An app open ad loaded at 10:00 expires at 14:00, by the manager's own now clock.
    if (format == AdFormat::AppOpen) manager->appOpenExpireTime = manager->now() + APPOPEN_TIMEOUT;
    manager->RegisterEventHandlers(ad, texts.name);
  });
}

void GoogleADManager::LoadInterstitialAd() {
  // After a close the pointer was already moved to Retire and nothing is dropped here. After a
  // failed opening the spent ad is still held and goes now.
  if (_interstitialAd) DestroyInterstitialAd();
  Log::Info(kLoadingInterstitial);
  StartLoad(AdFormat::Interstitial, interstitialID, _interstitialAd);
}

void GoogleADManager::LoadRewardAd() {
  if (_rewardedAd) DestroyRewardAd();
  Log::Info(kLoadingRewarded);
  StartLoad(AdFormat::Rewarded, rewardID, _rewardedAd);
}

void GoogleADManager::LoadAppOpenAd() {
  if (_appOpenAd) DestroyAppOpenAd();
  Log::Info(kLoadingAppOpen);
  StartLoad(AdFormat::AppOpen, openadID, _appOpenAd);
}

// --- events of the held ads -------------------------------------------------------

void GoogleADManager::RegisterEventHandlers(const std::shared_ptr<engine::FullScreenAd>& ad, const std::string& name) {
  engine::Handle<GoogleADManager> self = this;
  const AdFormat format = ad->Format();
  // Used only for comparison. A shared_ptr captured by the ad's own listeners would keep the ad
  // alive through itself.
  const engine::FullScreenAd* identity = ad.get();
  // Only the ad held for its kind moves the manager on; a closed ad kept for
  // its late reward only logs.
  auto isHeld = [self, format, identity] {
    GoogleADManager* manager = self.Get();
    if (manager == nullptr) return false;
    switch (format) {
      case AdFormat::Interstitial: return manager->_interstitialAd.get() == identity;
      case AdFormat::Rewarded: return manager->_rewardedAd.get() == identity;
      default: return manager->_appOpenAd.get() == identity;
    }
  };
  ad->OnAdPaid.AddListener([name](engine::AdValue value) { Log::Info(PaidText(name, value)); });
  ad->OnAdImpressionRecorded.AddListener([name] { Log::Info(name + " recorded an impression."); });
  ad->OnAdClicked.AddListener([name] { Log::Info(name + " was clicked."); });
  ad->OnAdFullScreenContentOpened.AddListener([name] { Log::Info(name + " full screen content opened."); });
  ad->OnAdFullScreenContentClosed.AddListener([self, name, format, isHeld] {
    Log::Info(name + " full screen content closed.");
    // isHeld has just resolved the same handle, so Get is used without another null check.
    if (isHeld()) self.Get()->OnFullScreenClosed(format);
  });
  ad->OnAdFullScreenContentFailed.AddListener([self, name, format, isHeld](engine::AdError error) {
    Log::Error(name + " failed to open full screen content with error : " + error.GetMessage());
    if (isHeld()) self.Get()->OnFullScreenFailed(format);
  });
}

// The order matters in each case. Retire empties the slot, so the load that follows does not
// destroy the closed ad and its late reward can still arrive. EndShow comes last, because a
// continuation may ask for the next ad.
void GoogleADManager::OnFullScreenClosed(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      Retire(std::move(_interstitialAd));
      LoadInterstitialAd();
      EndShow(Showing::Interstitial);
      break;
    case AdFormat::Rewarded:
      Retire(std::move(_rewardedAd));
      LoadRewardAd();
      EndShow(Showing::Rewarded);
      break;
    default:
      Retire(std::move(_appOpenAd));
      LoadAppOpenAd();
      EndShow(Showing::AppOpen);
      break;
  }
}

void GoogleADManager::OnFullScreenFailed(AdFormat format) {
  // An ad that failed to open is spent: a fresh one is loaded for next time.
  switch (format) {
    case AdFormat::Interstitial:
      LoadInterstitialAd();
      EndShow(Showing::Interstitial);
      break;
    case AdFormat::Rewarded:
      LoadRewardAd();
      EndShow(Showing::Rewarded);
      break;
    default:
      LoadAppOpenAd();
      EndShow(Showing::AppOpen);
      break;
  }
}

void GoogleADManager::Retire(std::shared_ptr<engine::FullScreenAd> ad) {
  if (!ad) return;
  retired_.push_back(ad);
  engine::Handle<GoogleADManager> self = this;
  // retired_ owns the ad and the timer only watches it, so the timer does not prolong its life
  // once OnDestroy has cleared the list.
  std::weak_ptr<engine::FullScreenAd> weak = ad;
  engine::TimerService::Get().Start(
      kRetireSeconds,
      [self, weak] {
        GoogleADManager* manager = self.Get();
        std::shared_ptr<engine::FullScreenAd> retired = weak.lock();
        if (manager == nullptr || !retired) return;
        retired->Destroy();
        std::erase(manager->retired_, retired);
      },
      {}, engine::TimerClock::Real);
}

void GoogleADManager::EndShow(Showing which) {
  // Makes a second end of the same show harmless. If the foreground check has already ended an
  // interstitial, showing_ is None and a late close returns here without running the continuation
  // again.
  if (showing_ != which) return;
  // Cleared before any continuation runs, so that one of them can start another show.
  showing_ = Showing::None;
  foregroundCheck_.Cancel();
  if (which == Showing::Interstitial) {
    // Taken out of the member first: a continuation that sets a new interCallBack would otherwise
    // have it wiped afterwards.
    CallBack callBack = std::move(interCallBack);
    interCallBack = {};
    RunContinuation(callBack);
  }
  RunHeldCallBacks();
}

void GoogleADManager::RunHeldCallBacks() {
  // Moved to a local list because a continuation may add to heldCallBacks_ while this loop runs.
  // Such additions wait for the next EndShow. RunContinuation catches standard exceptions, so one
  // that throws does not stop those behind it.
  std::vector<CallBack> held = std::move(heldCallBacks_);
  heldCallBacks_.clear();
  for (const CallBack& callBack : held) RunContinuation(callBack);
}
