#pragma once
// Base of managers that live on a scene node because the engine calls them
// every frame. `T::Instance()` finds the component in the loaded scenes or
// creates it on a new node named after T that survives scene loads. Once that
// component has been destroyed (only while the application shuts down),
// `Instance()` answers nullptr rather than creating a new one. Which
// component is T's is kept in the current set of managers (GameManagers).
#include <memory>
#include <mutex>
#include <string>

#include "core/GameManagers.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

template <class T>
class MonoSingleton : public engine::Component {
public:
  static T* Instance() {
    if (!lockObj) lockObj = std::make_unique<std::recursive_mutex>();
    std::lock_guard lock(*lockObj);
    Slot& slot = CurrentSlot();
    if (T* existing = slot.instance.Get()) return existing;
    if (slot.everSet) return nullptr;
    engine::World& world = engine::World::Get();
    if (T* found = world.FindObjectOfType<T>(true)) {
      slot.instance = found;
      slot.everSet = true;
      return found;
    }
    engine::Node* node = world.CreateNode(T::ClassName());
    T* created = node->AddComponent<T>();
    slot.instance = created;
    slot.everSet = true;
    world.DontDestroyOnLoad(node);
    return slot.instance.Get();
  }

  /// Creates the component at a chosen moment: `X::Instance()->Startup()`.
  void Startup() {}

protected:
  virtual void Init() {}

  void Awake() override {
    Slot& slot = CurrentSlot();
    if (!slot.instance) {
      slot.instance = static_cast<T*>(this);
      slot.everSet = true;
    }
    Init();
  }

private:
  // T's component in one set of managers.
  struct Slot {
    engine::Handle<T> instance;
    bool everSet = false;
  };
  static Slot& CurrentSlot() { return GameManagers::Current().Get<Slot>(); }

  static inline std::unique_ptr<std::recursive_mutex> lockObj;
};
