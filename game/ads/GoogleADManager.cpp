#include "ads/GoogleADManager.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "core/MessageManager.h"
#include "engine/ads/MobileAds.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/timer/TimerService.h"
#include "ui/PanelEnums.h"
#include "ui/UIPanelManager.h"

using engine::AdFormat;
using engine::Log;

namespace {

constexpr const char* kLoadingBanner = "Loading banner ad.";
constexpr const char* kCreatingBanner = "Creating banner view.";
constexpr const char* kBannerCreated = "Banner view created.";
constexpr const char* kShowingBanner = "Showing banner view.";
constexpr const char* kDestroyingBanner = "Destroying banner view.";
constexpr const char* kLoadingInterstitial = "Loading interstitial ad.";
constexpr const char* kDestroyingInterstitial = "Destroying interstitial ad.";
constexpr const char* kLoadingRewarded = "Loading rewarded ad.";
constexpr const char* kShowingRewarded = "Showing rewarded ad.";
constexpr const char* kRewardGranted = "Rewarded ad granted a reward: ";
constexpr const char* kDestroyingRewarded = "Destroying rewarded ad.";
constexpr const char* kLoadingAppOpen = "Loading app open ad.";
constexpr const char* kShowingAppOpen = "Showing app open ad.";
constexpr const char* kDestroyingAppOpen = "Destroying app open ad.";
constexpr const char* kOpenInspector = "Open ad Inspector.";
constexpr const char* kInspectorFailed = "ad Inspector failed to open with error: ";
constexpr const char* kInspectorOpened = "Ad Inspector opened successfully.";
constexpr const char* kAppStateChanged = "App State changed to : ";
constexpr const char* kContinuationFailed = "an ad continuation failed: ";
constexpr const char* kTipMessage = "OnHandleTipMessage";

constexpr const char* kBannerLoaded = "Banner view loaded an ad with response : ";
constexpr const char* kBannerLoadFailed = "Banner view failed to load an ad with error : ";
constexpr const char* kBannerName = "Banner view";

// Real seconds after the return to the foreground before a show that never
// reported its end, and whose ad is no longer on screen, is taken as over.
constexpr float kForegroundGrace = 0.5f;
// Real seconds a closed ad is kept so that a reward reported after the close still arrives.
constexpr float kRetireSeconds = 2.0f;

struct KindTexts {
  const char* name;
  const char* nullAndNull;
};

KindTexts TextsOf(AdFormat format) {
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
std::string AmountText(double amount) {
  char text[32];
  if (std::floor(amount) == amount && std::fabs(amount) < 1e15) {
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(amount));
  } else {
    std::snprintf(text, sizeof text, "%g", amount);
  }
  return text;
}

std::string PaidText(const std::string& name, const engine::AdValue& value) {
  return name + " paid " + std::to_string(value.value) + " " + value.currencyCode + ".";
}

void RunContinuation(const CallBack& callBack) {
  if (!callBack) return;
  try {
    callBack();
  } catch (const std::exception& e) {
    Log::Error(std::string(kContinuationFailed) + e.what());
  }
}

}  // namespace

void GoogleADManager::Awake() {
  instance = this;
  const engine::Settings& settings = engine::Settings::Get();
  appID = settings.String("ads.appId");
  bannerID = settings.String("ads.bannerId");
  interstitialID = settings.String("ads.interstitialId");
  rewardID = settings.String("ads.rewardedId");
  openadID = settings.String("ads.appOpenId");
}

void GoogleADManager::Start() {
  engine::MobileAds::SetiOSAppPauseOnBackground(true);
  engine::MobileAds::SetRaiseAdEventsOnMainThread(true);
  engine::Handle<GoogleADManager> self = this;
  engine::MobileAds::Initialize([self](const engine::InitializationStatus&) {
    engine::MobileAds::RunOnMainThread([self] {
      if (GoogleADManager* manager = self.Get()) manager->RequestRoutine();
    });
  });
}

void GoogleADManager::OnDestroy() {
  destroyed_ = true;
  for (engine::Timer& timer : routineTimers_) timer.Cancel();
  for (Loader* loader : {&interstitialLoader_, &rewardedLoader_, &appOpenLoader_, &bannerLoader_}) loader->retryTimer.Cancel();
  foregroundCheck_.Cancel();
  for (auto& ad : retired_) ad->Destroy();
  retired_.clear();
  if (_interstitialAd) _interstitialAd->Destroy();
  if (_rewardedAd) _rewardedAd->Destroy();
  if (_appOpenAd) _appOpenAd->Destroy();
  _interstitialAd.reset();
  _rewardedAd.reset();
  _appOpenAd.reset();
  _bannerView.reset();
}

void GoogleADManager::RequestRoutine() {
  LoadBannerAd();
  engine::Handle<GoogleADManager> self = this;
  routineTimers_.push_back(engine::TimerService::Get().Start(waitTime, [self] {
    GoogleADManager* manager = self.Get();
    if (manager == nullptr) return;
    // A rewarded ad the player is watching already is not replaced.
    if (manager->showing_ != Showing::Rewarded) manager->LoadRewardAd();
    manager->routineTimers_.push_back(engine::TimerService::Get().Start(manager->waitTime, [self] {
      GoogleADManager* later = self.Get();
      if (later != nullptr && later->showing_ != Showing::Interstitial) later->LoadInterstitialAd();
    }));
  }));
}

// --- banner -------------------------------------------------------------------

void GoogleADManager::LoadBannerAd() {
  if (!_bannerView) CreateBannerView();
  Log::Info(kLoadingBanner);
  bannerLoader_.retryTimer.Cancel();
  _bannerView->LoadAd(engine::AdRequest{});
}

void GoogleADManager::CreateBannerView() {
  Log::Info(kCreatingBanner);
  if (_bannerView) DestroyBannerAd();
  _bannerView = std::make_unique<engine::BannerView>(bannerID, engine::AdSize::Banner(), engine::AdPosition::Bottom);
  ListenToBannerEvents();
  // Seen only while a screen wants it.
  ApplyBanner();
  Log::Info(kBannerCreated);
}

void GoogleADManager::ShowBanner(bool state, const void* screen) {
  bannerHolders_.Set(state, screen);
  if (!_bannerView) return;
  Log::Info(kShowingBanner);
  ApplyBanner();
}

void GoogleADManager::ApplyBanner() {
  if (!_bannerView) return;
  if (bannerHolders_.Wanted()) {
    _bannerView->Show();
  } else {
    _bannerView->Hide();
  }
}

void GoogleADManager::DestroyBannerAd() {
  if (!_bannerView) return;
  Log::Info(kDestroyingBanner);
  _bannerView->Destroy();
  _bannerView.reset();
}

void GoogleADManager::ListenToBannerEvents() {
  engine::BannerView& view = *_bannerView;
  engine::Handle<GoogleADManager> self = this;
  view.OnBannerAdLoaded.AddListener([self] {
    GoogleADManager* manager = self.Get();
    if (manager == nullptr || !manager->_bannerView) return;
    Log::Info(kBannerLoaded + manager->_bannerView->GetResponseInfo().ToString());
    manager->bannerLoader_.retry.Succeeded();
  });
  view.OnBannerAdLoadFailed.AddListener([self](engine::LoadAdError error) {
    Log::Error(kBannerLoadFailed + error.GetMessage());
    GoogleADManager* manager = self.Get();
    if (manager == nullptr) return;
    manager->bannerLoader_.retryTimer = engine::TimerService::Get().Start(
        manager->bannerLoader_.retry.NextWait(),
        [self] {
          if (GoogleADManager* later = self.Get()) later->LoadBannerAd();
        },
        {}, engine::TimerClock::Real);
  });
  view.OnAdPaid.AddListener([](engine::AdValue value) { Log::Info(PaidText(kBannerName, value)); });
  view.OnAdImpressionRecorded.AddListener([] { Log::Info("Banner view recorded an impression."); });
  view.OnAdClicked.AddListener([] { Log::Info("Banner view was clicked."); });
  view.OnAdFullScreenContentOpened.AddListener([] { Log::Info("Banner view full screen content opened."); });
  view.OnAdFullScreenContentClosed.AddListener([] { Log::Info("Banner view full screen content closed."); });
}

// --- loads of the full-screen kinds ----------------------------------------------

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
  if (held || loader.loading) return;
  Load(format);
}

void GoogleADManager::LoadFailed(AdFormat format) {
  Loader& loader = LoaderOf(format);
  engine::Handle<GoogleADManager> self = this;
  loader.retryTimer = engine::TimerService::Get().Start(
      loader.retry.NextWait(),
      [self, format] {
        if (GoogleADManager* manager = self.Get()) manager->EnsureLoaded(format);
      },
      {}, engine::TimerClock::Real);
}

template <class T>
void GoogleADManager::StartLoad(AdFormat format, const std::string& unitId, std::shared_ptr<T>& slot) {
  Loader& loader = LoaderOf(format);
  loader.retryTimer.Cancel();
  loader.loading = true;
  const int generation = ++loader.generation;
  engine::Handle<GoogleADManager> self = this;
  std::shared_ptr<T>* held = &slot;
  T::Load(unitId, engine::AdRequest{}, [self, format, generation, held](std::shared_ptr<T> ad, const engine::LoadAdError* error) {
    GoogleADManager* manager = self.Get();
    Loader* loader = manager != nullptr ? &manager->LoaderOf(format) : nullptr;
    if (loader == nullptr || manager->destroyed_ || loader->generation != generation) {
      // The manager is gone, or a newer load of this kind replaced this one.
      if (ad) ad->Destroy();
      return;
    }
    loader->loading = false;
    const KindTexts texts = TextsOf(format);
    if (error != nullptr) {
      Log::Error(std::string(texts.name) + " failed to load an ad with error : " + error->GetMessage());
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
    if (format == AdFormat::AppOpen) manager->appOpenExpireTime = manager->now() + APPOPEN_TIMEOUT;
    manager->RegisterEventHandlers(ad, texts.name);
  });
}

void GoogleADManager::RegisterEventHandlers(const std::shared_ptr<engine::FullScreenAd>& ad, const std::string& name) {
  engine::Handle<GoogleADManager> self = this;
  const AdFormat format = ad->Format();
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
    if (isHeld()) self.Get()->OnFullScreenClosed(format);
  });
  ad->OnAdFullScreenContentFailed.AddListener([self, name, format, isHeld](engine::AdError error) {
    Log::Error(name + " failed to open full screen content with error : " + error.GetMessage());
    if (isHeld()) self.Get()->OnFullScreenFailed(format);
  });
}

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
  if (showing_ != which) return;
  showing_ = Showing::None;
  foregroundCheck_.Cancel();
  if (which == Showing::Interstitial) {
    CallBack callBack = std::move(interCallBack);
    interCallBack = {};
    RunContinuation(callBack);
  }
  RunHeldCallBacks();
}

void GoogleADManager::RunHeldCallBacks() {
  std::vector<CallBack> held = std::move(heldCallBacks_);
  heldCallBacks_.clear();
  for (const CallBack& callBack : held) RunContinuation(callBack);
}

// --- interstitial -----------------------------------------------------------------

void GoogleADManager::LoadInterstitialAd() {
  if (_interstitialAd) DestroyInterstitialAd();
  Log::Info(kLoadingInterstitial);
  StartLoad(AdFormat::Interstitial, interstitialID, _interstitialAd);
}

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

// --- rewarded ------------------------------------------------------------------------

void GoogleADManager::LoadRewardAd() {
  if (_rewardedAd) DestroyRewardAd();
  Log::Info(kLoadingRewarded);
  StartLoad(AdFormat::Rewarded, rewardID, _rewardedAd);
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

// --- app open and inspector ---------------------------------------------------------

void GoogleADManager::LoadAppOpenAd() {
  if (_appOpenAd) DestroyAppOpenAd();
  Log::Info(kLoadingAppOpen);
  StartLoad(AdFormat::AppOpen, openadID, _appOpenAd);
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

void GoogleADManager::OpenAdInspector() {
  Log::Error(kOpenInspector);
  engine::MobileAds::OpenAdInspector([](const engine::AdError* error) {
    if (error != nullptr) {
      Log::Error(kInspectorFailed + error->GetMessage());
    } else {
      Log::Error(kInspectorOpened);
    }
  });
}

void GoogleADManager::OnAppStateChanged(bool foreground) {
  Log::Info(std::string(kAppStateChanged) + (foreground ? "Foreground" : "Background"));
  if (foreground) ShowAppOpenAd();
}

// --- background and foreground ---------------------------------------------------------

void GoogleADManager::OnApplicationPause(bool paused) {
  if (paused || showing_ == Showing::None) return;
  // Back in the foreground while a show has not reported its end: if its ad
  // is no longer on screen, the end will never be reported, so the game goes
  // on without it.
  engine::Handle<GoogleADManager> self = this;
  const int serial = showSerial_;
  foregroundCheck_ = engine::TimerService::Get().Start(
      kForegroundGrace,
      [self, serial] {
        GoogleADManager* manager = self.Get();
        if (manager == nullptr || manager->showing_ == Showing::None || manager->showSerial_ != serial) return;
        const Showing which = manager->showing_;
        engine::FullScreenAd* ad = which == Showing::Interstitial ? static_cast<engine::FullScreenAd*>(manager->_interstitialAd.get())
                                   : which == Showing::Rewarded   ? static_cast<engine::FullScreenAd*>(manager->_rewardedAd.get())
                                                                  : static_cast<engine::FullScreenAd*>(manager->_appOpenAd.get());
        if (ad != nullptr && ad->IsShowing()) return;
        switch (which) {
          case Showing::Interstitial: manager->LoadInterstitialAd(); break;
          case Showing::Rewarded: manager->LoadRewardAd(); break;
          default: manager->LoadAppOpenAd(); break;
        }
        manager->EndShow(which);
      },
      {}, engine::TimerClock::Real);
}
