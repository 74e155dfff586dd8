// The ad manager's life: its first-frame start and request routine, the
// banner, the inspector, and the return to the foreground.
#include "ads/GoogleADManager.h"

#include "ads/AdManagerTexts.h"
#include "core/GameManagers.h"
#include "engine/ads/MobileAds.h"
#include "engine/core/Settings.h"
#include "engine/scene/World.h"
#include "engine/timer/TimerService.h"

using engine::AdFormat;
using engine::Log;
using namespace ad_manager;

// Keeps one manager per set of game managers, staggers the first ad loads, drives the banner and
// ends a full-screen show whose close never arrives. Awake claims the slot and reads the unit ids,
// Start initialises the ad layer, and the callback of that enters RequestRoutine on the main
// thread. Banner visibility is derived from bannerHolders_, so a view created late still follows
// what the screens asked for earlier. Callbacks that need the manager reach it through a Handle
// and give up once it is gone.
GoogleADManager::Slot& GoogleADManager::CurrentSlot() { return GameManagers::Current().Get<Slot>(); }

GoogleADManager* GoogleADManager::Instance() {
  const Slot& slot = CurrentSlot();
  if (GoogleADManager* existing = slot.instance.Get()) return existing;
  // An empty slot that was once set means the manager was destroyed, so no new one is made and
  // callers must expect nullptr.
  if (slot.everSet) return nullptr;
  engine::World& world = engine::World::Get();
  if (GoogleADManager* found = world.FindObjectOfType<GoogleADManager>(true)) return found;
  engine::Node* node = world.CreateNode("GoogleADManager");
  world.DontDestroyOnLoad(node);
  return node->AddComponent<GoogleADManager>();
}

void GoogleADManager::Awake() {
  Slot& slot = CurrentSlot();
  if (slot.instance && slot.instance.Get() != this) {
    // A second manager (the start scene loaded again) leaves the first in charge.
    engine::World::Get().Destroy(this);
    return;
  }
  slot.instance = this;
  slot.everSet = true;
  // Only the manager that took the slot gets this far. The ids must be in place before
  // RequestRoutine, because the loads read them.
  const engine::Settings& settings = engine::Settings::Get();
  appID = settings.String("ads.appId");
  bannerID = settings.String("ads.bannerId");
  interstitialID = settings.String("ads.interstitialId");
  rewardID = settings.String("ads.rewardedId");
  openadID = settings.String("ads.appOpenId");
}

// The initialisation callback hops to the main thread before it touches the manager. The handle is
// resolved after that hop, since the manager may be destroyed while the call waits.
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
  // Set before anything is torn down, so that a load finishing from here on is dropped by the
  // callback in StartLoad instead of filling a slot again.
  destroyed_ = true;
  for (engine::Timer& timer : routineTimers_) timer.Cancel();
  for (Loader* loader : {&interstitialLoader_, &rewardedLoader_, &appOpenLoader_, &bannerLoader_}) loader->retryTimer.Cancel();
  foregroundCheck_.Cancel();
  // The timers Retire starts are not kept and cannot be cancelled here. The ads waiting for them
  // are destroyed now, and a timer that fires later finds no manager and does nothing.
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

// With the default waitTime of 1.0 the banner loads at 0 s, the rewarded ad at 1 s and the
// interstitial at 2 s. App open ads are not requested here.
void GoogleADManager::RequestRoutine() {
  LoadBannerAd();
  engine::Handle<GoogleADManager> self = this;
  routineTimers_.push_back(engine::TimerService::Get().Start(waitTime, [self] {
    GoogleADManager* manager = self.Get();
    if (manager == nullptr) return;
    // A rewarded ad the player is watching already is not replaced.
    if (manager->showing_ != Showing::Rewarded) manager->LoadRewardAd();
    // Started whether or not the rewarded load was skipped, so the interstitial keeps its turn. It
    // has a guard of its own because LoadInterstitialAd lets go of the held ad first, even one on
    // screen.
    manager->routineTimers_.push_back(engine::TimerService::Get().Start(manager->waitTime, [self] {
      GoogleADManager* later = self.Get();
      if (later != nullptr && later->showing_ != Showing::Interstitial) later->LoadInterstitialAd();
    }));
  }));
}

// --- banner ---------------------------------------------------------------------

void GoogleADManager::LoadBannerAd() {
  // An existing view is reused. A new one gets its listeners in CreateBannerView, before LoadAd,
  // so the result of the load is not missed.
  if (!_bannerView) CreateBannerView();
  Log::Info(kLoadingBanner);
  // A direct call may come while a retry is waiting; without the cancel the banner would be
  // requested a second time.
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

// The wish is recorded before the view is checked, so a request made without a view is applied
// when one is created. Example: screens A and B show, then A hides: B is left and the banner
// stays. If C, which never asked, hides, the list is emptied and the banner goes.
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

// Leaves bannerHolders_ alone, so the next view appears at once if a screen still wants it.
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
    // The load event may arrive after DestroyBannerAd, so the view is checked as well as the
    // manager.
    if (manager == nullptr || !manager->_bannerView) return;
    Log::Info(kBannerLoaded + manager->_bannerView->GetResponseInfo().ToString());
    manager->bannerLoader_.retry.Succeeded();
  });
  view.OnBannerAdLoadFailed.AddListener([self](engine::LoadAdError error) {
    LogLoadFailure(kBannerLoadFailed + error.GetMessage(), error);
    GoogleADManager* manager = self.Get();
    if (manager == nullptr) return;
    // The wait runs on real time, independent of game time. LoadBannerAd creates the view again if
    // it has gone by then.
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

// --- inspector, app state, background and foreground -----------------------------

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

void GoogleADManager::OnApplicationPause(bool paused) {
  if (paused || showing_ == Showing::None) return;
  // Back in the foreground while a show has not reported its end: if its ad
  // is no longer on screen, the end will never be reported, so the game goes
  // on without it.
  engine::Handle<GoogleADManager> self = this;
  // Ties the check to the show that was running on return. If the serial differs when the timer
  // fires, another show is up and must not be ended here.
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
        // An ad still on screen will report its own end. A missing ad counts as over.
        if (ad != nullptr && ad->IsShowing()) return;
        // The replacement is ordered before EndShow, because the continuations run there may ask
        // for an ad and must not find the spent one.
        switch (which) {
          case Showing::Interstitial: manager->LoadInterstitialAd(); break;
          case Showing::Rewarded: manager->LoadRewardAd(); break;
          default: manager->LoadAppOpenAd(); break;
        }
        manager->EndShow(which);
      },
      {}, engine::TimerClock::Real);
}
