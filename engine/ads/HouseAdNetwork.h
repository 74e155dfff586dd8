#pragma once
// The local ("house") ad network: our own ads, served over HTTPS from the
// setting "adServer" like a real network's. A load asks the server for the
// unit's response, "<adServer>/units/<unitId>.json":
//   {"ads": [{"id": "...", "advertiser": "...", "title": "...", "body": "...",
//             "image": "creatives/x.png", "url": "https://...", "action": "Play now",
//             "value": 12000, "currency": "USD", "seconds": 5,
//             "reward": {"amount": 10, "type": "gems"}, "failsToOpen": false}],
//    "latencySeconds": 0.5}
// and then the creative image (a path under the server's address). Each load
// of a unit takes the next ad of its list in turn; an empty list is a no-fill.
// Banners draw at the bottom of the screen over every screen layer;
// full-screen ads draw over everything, take every touch, count down, and
// offer their close button once the countdown ends (a rewarded ad can be
// closed at any time, and grants its reward only when the countdown ends).
// Tapping the creative or its action button opens the advertiser's address.
#include <memory>

#include "engine/ads/AdNetwork.h"

namespace engine {

class HouseAdNetwork : public AdNetwork {
public:
  static constexpr const char* kNoServer = "No ad server is set (setting adServer).";
  static constexpr const char* kInvalidUnit = "Invalid ad unit id: ";
  static constexpr const char* kNetworkError = "Network error: ";
  static constexpr const char* kBadResponse = "Invalid response from the ad server: ";
  static constexpr const char* kBadCreative = "The ad creative could not be read: ";
  static constexpr const char* kAlreadyShown = "The ad has already been shown.";
  static constexpr const char* kExpired = "The ad has expired.";
  static constexpr const char* kAnotherShowing = "Another full screen ad is showing.";
  static constexpr const char* kCannotDisplay = "The ad creative could not be displayed.";
  static constexpr const char* kNoInspector = "The house network has no ad inspector.";
  /// Real seconds a loaded full-screen ad may wait before it expires.
  static constexpr double kExpirySeconds = 3600.0;
  /// Seconds a full-screen ad takes no tap after it shows (neither a click
  /// nor its close button).
  static constexpr double kIgnoreTapsSeconds = 1.0;

  HouseAdNetwork();
  ~HouseAdNetwork() override;

  std::string Name() const override { return "house"; }
  void Initialize(std::function<void()> done) override;
  void Load(AdFormat format, const std::string& unitId, const AdRequest& request, std::shared_ptr<AdSink> sink,
            AdLoadDone done) override;
  void OpenInspector(std::function<void(std::optional<AdError>)> done) override;
  void Update(float unscaledSeconds) override;
  bool CoversScreen() const override;

  struct State;

private:
  std::shared_ptr<State> state_;
};

}  // namespace engine
