#pragma once
// Base of managers that live on a scene node because the engine calls them
// every frame. `T::Instance()` finds the component in the loaded scenes or
// creates it on a new node named after T that survives scene loads. Once that
// component has been destroyed (only while the application shuts down),
// `Instance()` answers nullptr rather than creating a new one.
#include <memory>
#include <mutex>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

template <class T>
class MonoSingleton : public engine::Component {
public:
  static T* Instance() {
    if (!lockObj) lockObj = std::make_unique<std::recursive_mutex>();
    std::lock_guard lock(*lockObj);
    if (T* existing = instance.Get()) return existing;
    if (everSet) return nullptr;
    engine::World& world = engine::World::Get();
    if (T* found = world.FindObjectOfType<T>(true)) {
      instance = found;
      everSet = true;
      return found;
    }
    engine::Node* node = world.CreateNode(T::ClassName());
    T* created = node->AddComponent<T>();
    instance = created;
    everSet = true;
    world.DontDestroyOnLoad(node);
    return instance.Get();
  }

  /// Creates the component at a chosen moment: `X::Instance()->Startup()`.
  void Startup() {}

protected:
  virtual void Init() {}

  void Awake() override {
    if (!instance) {
      instance = static_cast<T*>(this);
      everSet = true;
    }
    Init();
  }

private:
  static inline engine::Handle<T> instance;
  static inline bool everSet = false;
  static inline std::unique_ptr<std::recursive_mutex> lockObj;
};
