#pragma once
// The engine's process-wide services in one object. Each is made on its
// first use, as before, and all are torn down in one declared order (the
// reverse of the modules' order), so a service is never left by something
// that outlives it: the world's colliders leave physics, requests leave the
// network driver, prototypes leave the render registries. While a set is
// alive, each service's `Get()` answers its member; the set it replaced
// answers again once it is gone (sets nest: the last built goes first).
//
// The running app owns one. A test that needs a service of its own (a
// recording vibrator, a scripted ad network, a stand-in for Android) passes
// it in `ServiceSeams` when the set is built, and every caller sees it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/MobileAds.h"
#include "engine/platform/PlatformServices.h"

namespace engine {

class AudioSystem;
class Clock;
class ComponentRegistry;
class EventSystem;
class Graphics;
class Input;
class Physics;
class Preferences;
class Resources;
class Settings;
class TimerService;
class TweenManager;
class WebRequests;
class World;
struct AppFolders;
struct ApplicationFlags;

/// Services a set is built with in place of the platform's own.
struct ServiceSeams {
  /// The phone's vibrator (none: the platform's, which the desktop lacks).
  std::shared_ptr<VibratorService> vibrator;
  /// Opens an address that passed IsOpenableUrl (empty: the system's opener).
  std::function<bool(const std::string& address)> urlOpener;
  /// The network behind every ad (none: the one the setting "adProvider" names).
  std::unique_ptr<AdNetwork> adNetwork;
  /// What IsAndroid answers (unset: the build's own answer).
  std::optional<bool> android;
  /// The game's own seams, which the app keeps for the game's entry to take
  /// when it starts (App::TakeGameSeams); the engine never looks inside.
  std::shared_ptr<void> game;
};

class Services {
public:
  explicit Services(ServiceSeams seams = {});
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

private:
  template <class T>
  struct Slot;
  template <class T>
  static std::unique_ptr<Slot<T>> Own();
  // Lowest module first; the destructor frees them bottom-up.
  std::unique_ptr<Slot<ApplicationFlags>> flags_;
  std::unique_ptr<Slot<Settings>> settings_;
  std::unique_ptr<Slot<AppFolders>> folders_;
  std::unique_ptr<Slot<Preferences>> preferences_;
  std::unique_ptr<Slot<Clock>> clock_;
  std::unique_ptr<Slot<ComponentRegistry>> registry_;
  std::unique_ptr<Slot<WebRequests>> requests_;
  std::unique_ptr<Slot<Graphics>> graphics_;
  std::unique_ptr<Slot<AudioSystem>> audio_;
  std::unique_ptr<Slot<Physics>> physics_;
  std::unique_ptr<Slot<PlatformServices>> platform_;
  std::unique_ptr<Slot<World>> world_;
  std::unique_ptr<Slot<Resources>> resources_;
  std::unique_ptr<Slot<TimerService>> timers_;
  std::unique_ptr<Slot<TweenManager>> tweens_;
  std::unique_ptr<Slot<Input>> input_;
  std::unique_ptr<Slot<EventSystem>> events_;
  std::unique_ptr<Slot<MobileAds::State>> ads_;
};

}  // namespace engine
