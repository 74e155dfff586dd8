#pragma once
// The advertising layer's entry: initialisation, the ad inspector, the
// network behind every ad (chosen by the setting "adProvider": "house",
// "scripted" or "none"), and its place in the frame loop. Every callback and
// event of the layer runs on the main thread, from MobileAds::Update.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/AdTypes.h"

namespace engine {

class AdNetwork;

/// Reported when initialisation completes.
struct InitializationStatus {
  /// The name of the network that was readied.
  std::string network;
};

class MobileAds {
public:
  static constexpr const char* kUnknownProvider = "unknown ad provider, ads are off: ";

  /// Readies the network; `done` runs from the frame loop once it is.
  static void Initialize(std::function<void(const InitializationStatus&)> done);
  /// Whether the app pauses while an ad covers it on iOS. Kept for the game
  /// to set; the desktop and Android builds never pause for an ad.
  static void SetiOSAppPauseOnBackground(bool pause);
  static bool IOSAppPauseOnBackground();
  /// Whether events are raised on the main thread. They always are here;
  /// the choice is kept so that callers can state it.
  static void SetRaiseAdEventsOnMainThread(bool raise);
  /// Opens the network's ad inspector; `done` gets the error, or nullptr
  /// when it opened. Runs from the frame loop.
  static void OpenAdInspector(std::function<void(const AdError* error)> done);
  /// Runs `action` on the main thread from the frame loop, after the events
  /// already queued.
  static void RunOnMainThread(std::function<void()> action);

  /// The network every ad uses: the one the engine's services were built
  /// with, else the one the setting "adProvider" names (made on first use;
  /// "none" when unset or unknown).
  static AdNetwork& Network();

  /// Whether an ad covers the screen now (a full-screen ad is up).
  static bool CoversScreen();

  // --- the frame loop ---------------------------------------------------------
  /// Advances the network by `unscaledSeconds` of real time, then delivers
  /// the events and callbacks queued so far.
  static void Update(float unscaledSeconds);
  /// Tells the network the app went to the background (true) or came back.
  static void OnApplicationPause(bool paused);
  /// Drops the network and every queued event (the app is done, or a test is).
  static void Shutdown();

  /// The layer's network and queued events: one per set of engine services.
  struct State;
  /// A state whose network is `network` (none: the setting's, made on first use).
  static State* MakeState(std::unique_ptr<AdNetwork> network);
  static void FreeState(State* state);
};

}  // namespace engine
