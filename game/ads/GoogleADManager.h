#pragma once
// The game's one point of contact with the advertising layer: initialises it
// on its first frame, loads a banner, a rewarded and an interstitial ad in
// turn, keeps each loaded ad ready, shows them when a screen asks, hands
// rewards and continuations back through callbacks, and logs every event.
//
// Beyond the plain flow it keeps the game going when ads misbehave: a failed
// load is tried again after a growing wait (and at once when that kind is
// asked for), an ad that fails to open is dropped and loaded anew, only one
// full-screen ad shows at a time, a reward is granted at most once per show,
// every continuation given to ShowInterstitialAd runs exactly once (also when
// the ad vanished while the app was in the background), and the banner stays
// up while any screen that asked for it is open.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/BannerHolders.h"
#include "ads/LoadRetry.h"
#include "core/CallBacks.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/FullScreenAd.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/timer/Timer.h"

class GoogleADManager : public engine::Component {
public:
  using TimePoint = std::chrono::system_clock::time_point;

  static constexpr const char* kRewardNotReady = "Rewarded ad is not ready yet.";
  static constexpr const char* kAppOpenNotReady = "App open ad is not ready yet.";
  static constexpr const char* kShowRefused = "A full screen ad is already showing.";
  static constexpr std::chrono::hours APPOPEN_TIMEOUT{4};

  /// The one manager: the one on the start scene's node (set when that node
  /// is created), else one made on a node of its own that survives scene
  /// loads. nullptr once it was destroyed (the application is ending).
  static GoogleADManager* Instance();

  std::string appID;
  std::string bannerID;
  std::string interstitialID;
  std::string rewardID;
  std::string openadID;
  /// Load time of the held app-open ad plus APPOPEN_TIMEOUT.
  TimePoint appOpenExpireTime{};
  /// Seconds between the first loads.
  float waitTime = 1.0f;
  /// The wall clock (tests move it).
  std::function<TimePoint()> now = [] { return std::chrono::system_clock::now(); };

  // --- banner
  void LoadBannerAd();
  void CreateBannerView();
  /// `screen` names the screen asking (its logic or view object), so that
  /// every screen's show and hide pair up; see BannerHolders.
  void ShowBanner(bool state, const void* screen = nullptr);
  void DestroyBannerAd();

  // --- interstitial
  void LoadInterstitialAd();
  /// Shows the interstitial when one is ready; `_callBack` runs once when it
  /// closes, fails, or at once when none can be shown.
  void ShowInterstitialAd(CallBack _callBack);
  void DestroyInterstitialAd();

  // --- rewarded
  void LoadRewardAd();
  /// `_callBack` runs once when the player earned the reward; without a
  /// ready ad `_fail` runs and the tip "Rewarded ad is not ready yet." opens.
  void ShowRewardedAd(CallBack _callBack, CallBack _fail = {});
  void DestroyRewardAd();

  // --- app open and inspector
  void LoadAppOpenAd();
  void ShowAppOpenAd();
  void DestroyAppOpenAd();
  void OpenAdInspector();

  /// Whether a full-screen ad of the manager is on screen (or being opened).
  bool FullScreenShowing() const { return showing_ != Showing::None; }
  bool HasBannerView() const { return _bannerView != nullptr; }
  bool BannerWanted() const { return bannerHolders_.Wanted(); }
  engine::BannerView* BannerView() const { return _bannerView.get(); }
  bool HasInterstitial() const { return _interstitialAd != nullptr; }
  bool HasRewarded() const { return _rewardedAd != nullptr; }
  bool HasAppOpen() const { return _appOpenAd != nullptr; }

  std::string TypeName() const override { return "GoogleADManager"; }
  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

private:
  enum class Showing { None, Interstitial, Rewarded, AppOpen };
  // Loads of one full-screen kind: which attempt is current, and its retry.
  struct Loader {
    int generation = 0;
    bool loading = false;
    LoadRetry retry;
    engine::Timer retryTimer;
  };

  void RequestRoutine();
  void OnAppStateChanged(bool foreground);
  void ListenToBannerEvents();
  void RegisterEventHandlers(const std::shared_ptr<engine::FullScreenAd>& ad, const std::string& name);
  void OnFullScreenClosed(engine::AdFormat format);
  void OnFullScreenFailed(engine::AdFormat format);
  /// The show of `format` is over: runs the continuations waiting for it.
  void EndShow(Showing which);
  void RunHeldCallBacks();
  /// Loads `format` unless one is held or on its way; cancels a waiting retry.
  void EnsureLoaded(engine::AdFormat format);
  void LoadFailed(engine::AdFormat format);
  void Load(engine::AdFormat format);
  template <class T>
  void StartLoad(engine::AdFormat format, const std::string& unitId, std::shared_ptr<T>& slot);
  Loader& LoaderOf(engine::AdFormat format);
  /// Keeps a closed ad a moment longer, so that a reward it reports just
  /// after its close still arrives.
  void Retire(std::shared_ptr<engine::FullScreenAd> ad);
  void ApplyBanner();
  void OpenTip(const std::string& text);

  // The manager of the current set of managers, and whether it ever had one.
  struct Slot {
    engine::Handle<GoogleADManager> instance;
    bool everSet = false;
  };
  static Slot& CurrentSlot();

  std::shared_ptr<engine::AppOpenAd> _appOpenAd;
  std::unique_ptr<engine::BannerView> _bannerView;
  std::shared_ptr<engine::InterstitialAd> _interstitialAd;
  std::shared_ptr<engine::RewardedAd> _rewardedAd;
  /// The continuation of the interstitial that is showing.
  CallBack interCallBack;
  /// Continuations given while another full-screen ad was showing.
  std::vector<CallBack> heldCallBacks_;

  Showing showing_ = Showing::None;
  int showSerial_ = 0;
  bool rewardGranted_ = false;
  BannerHolders bannerHolders_;
  Loader interstitialLoader_, rewardedLoader_, appOpenLoader_, bannerLoader_;
  std::vector<engine::Timer> routineTimers_;
  engine::Timer foregroundCheck_;
  std::vector<std::shared_ptr<engine::FullScreenAd>> retired_;
  bool destroyed_ = false;
};
