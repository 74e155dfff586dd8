#include "engine/app/Services.h"

#include "engine/ads/AdNetwork.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/AppFolders.h"
#include "engine/core/ApplicationFlags.h"
#include "engine/core/Clock.h"
#include "engine/core/Preferences.h"
#include "engine/core/ServiceSlot.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/net/WebRequests.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Vibrator.h"
#include "engine/render/Graphics.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/timer/TimerService.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"

namespace engine {

// One service of the set: attached while the set lives, made on its first
// use (as every service always was), freed when the set goes, before the one
// it replaced is attached again.
template <class T>
struct Services::Slot final : ServiceSlot<T>::Owner {
  Slot(T* (*make)(), void (*destroy)(T*)) : make(make), destroy(destroy), previous(ServiceSlot<T>::Attach(this)) {}
  ~Slot() {
    // Freed while still attached: what it lets go of may still ask for it.
    if (instance != nullptr) destroy(instance);
    instance = nullptr;
    ServiceSlot<T>::Attach(previous);
  }
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;

  T& Instance() override {
    if (instance == nullptr) instance = make();
    return *instance;
  }

  T* (*make)();
  void (*destroy)(T*);
  typename ServiceSlot<T>::Owner* previous;
  T* instance = nullptr;
};

// The services' constructors and destructors are private to them and their
// owner: they are made and freed only here.
template <class T>
std::unique_ptr<Services::Slot<T>> Services::Own() {
  return std::make_unique<Slot<T>>([] { return new T(); }, [](T* instance) { delete instance; });
}

Services::Services(ServiceSeams seams) {
  flags_ = Own<ApplicationFlags>();
  settings_ = Own<Settings>();
  folders_ = Own<AppFolders>();
  preferences_ = Own<Preferences>();
  clock_ = Own<Clock>();
  registry_ = Own<ComponentRegistry>();
  requests_ = Own<WebRequests>();
  graphics_ = Own<Graphics>();
  audio_ = Own<AudioSystem>();
  physics_ = Own<Physics>();
  platform_ = Own<PlatformServices>();
  PlatformServices& platform = platform_->Instance();
  platform.vibrator = seams.vibrator ? std::move(seams.vibrator) : PlatformVibrator();
  platform.urlOpener = std::move(seams.urlOpener);
  platform.android = seams.android;
  world_ = Own<World>();
  resources_ = Own<Resources>();
  timers_ = Own<TimerService>();
  tweens_ = Own<TweenManager>();
  input_ = Own<Input>();
  events_ = Own<EventSystem>();
  ads_ = std::make_unique<Slot<MobileAds::State>>([] { return MobileAds::MakeState(nullptr); }, MobileAds::FreeState);
  // A network given in place of the setting's is the layer's from the start.
  if (seams.adNetwork) ads_->instance = MobileAds::MakeState(std::move(seams.adNetwork));
}

Services::~Services() {
  // The ad layer and the world go first, while the services their ads,
  // nodes and transfers leave are still here; then the rest, top-down.
  if (ads_->instance != nullptr) MobileAds::Shutdown();
  ads_.reset();
  events_.reset();
  input_.reset();
  tweens_.reset();
  timers_.reset();
  resources_.reset();
  world_.reset();
  platform_.reset();
  physics_.reset();
  audio_.reset();
  graphics_.reset();
  requests_.reset();
  registry_.reset();
  clock_.reset();
  preferences_.reset();
  folders_.reset();
  settings_.reset();
  flags_.reset();
}

}  // namespace engine
