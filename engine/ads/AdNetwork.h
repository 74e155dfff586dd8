#pragma once
// What a provider of ads implements (the local house network, the scripted
// one of the tests, the empty one of offline play). The ad objects the game
// holds (BannerView, InterstitialAd, RewardedAd, AppOpenAd) call it; it
// reports back through an AdSink, whose events the ad layer queues and
// delivers to the game from the frame loop, never during the call that
// caused them.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/AdSink.h"
#include "engine/ads/AdTypes.h"

namespace engine {

/// One ad a network filled, as the network holds it. It stays safe to call
/// after its network was dropped (it then does nothing).
class NetworkAd {
public:
  virtual ~NetworkAd() = default;
  virtual ResponseInfo Response() const = 0;
  /// Whether Show would put the ad on screen now (full-screen ads: loaded,
  /// never shown, not expired).
  virtual bool CanShow() const = 0;
  /// Full-screen ads: puts the ad over everything; it reports opened,
  /// impression, paid, clicked, the reward and closed through its sink, or
  /// failed to open.
  virtual void Show() {}
  /// Whether the ad is on screen now.
  virtual bool IsShowing() const = 0;
  /// Banners: where the view goes, and whether it is seen.
  virtual void Place(AdSize size, AdPosition position) {}
  virtual void SetVisible(bool visible) {}
  /// Takes the ad off the screen at once; no event follows.
  virtual void Destroy() = 0;
};

/// The answer to a load: an ad, or the error, or (a faulty network) neither.
using AdLoadDone = std::function<void(std::unique_ptr<NetworkAd> ad, std::optional<LoadAdError> error)>;

class AdNetwork {
public:
  virtual ~AdNetwork() = default;
  /// The network's name ("house", "scripted", "none").
  virtual std::string Name() const = 0;
  /// Readies the network; `done` runs once it is (main thread, from the frame loop).
  virtual void Initialize(std::function<void()> done) = 0;
  /// Asks for an ad of `format` for `unitId`. `done` is called once, on the
  /// main thread; the ad's later events go to `sink`.
  virtual void Load(AdFormat format, const std::string& unitId, const AdRequest& request,
                    std::shared_ptr<AdSink> sink, AdLoadDone done) = 0;
  /// Opens the network's inspector; `done` gets the error, or nothing when it opened.
  virtual void OpenInspector(std::function<void(std::optional<AdError>)> done) = 0;
  /// Called once per frame with the real seconds of the frame.
  virtual void Update(float unscaledSeconds) {}
  /// The application went to the background (true) or came back (false).
  virtual void OnApplicationPause(bool paused) {}
  /// Whether an ad of the network covers the screen now (and so takes its touches).
  virtual bool CoversScreen() const { return false; }
};

/// The network that never fills (offline play).
class NoAdNetwork : public AdNetwork {
public:
  static constexpr const char* kNoFill = "No fill.";
  static constexpr const char* kNoInspector = "The ad inspector is not available offline.";

  std::string Name() const override { return "none"; }
  void Initialize(std::function<void()> done) override;
  void Load(AdFormat format, const std::string& unitId, const AdRequest& request, std::shared_ptr<AdSink> sink,
            AdLoadDone done) override;
  void OpenInspector(std::function<void(std::optional<AdError>)> done) override;
};

}  // namespace engine
