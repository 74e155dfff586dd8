#pragma once
// Base of the plain managers. `T::Instance()` creates the manager on first use
// in the current set of managers (GameManagers: the running game's); the
// instance is stored before `Init` runs, so a call to `Instance()` from
// inside `Init` returns the object being initialised instead of a second one.
#include <cstdint>

#include "core/GameManagers.h"

template <class T>
class Singleton {
public:
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;
  virtual ~Singleton() = default;

  static T& Instance() {
    GameManagers& owner = GameManagers::Current();
    if (cached != nullptr && cachedStamp == owner.Stamp()) return *cached;
    T* instance = owner.Find<T>();
    if (instance == nullptr) {
      instance = &owner.Adopt<T>(new T(), [](void* object) { delete static_cast<Singleton*>(static_cast<T*>(object)); });
      static_cast<Singleton&>(*instance).Init();
    }
    // Init may have made other managers: the stamp is taken after it.
    cached = instance;
    cachedStamp = owner.Stamp();
    return *instance;
  }

  /// Whether the manager has been created.
  static bool Exists() { return GameManagers::Current().Find<T>() != nullptr; }

  /// Creates the manager at a chosen moment: `X::Instance().StartUp()`.
  void StartUp() {}

  /// The manager's clean-up.
  virtual void Dispose() = 0;

protected:
  Singleton() = default;

  /// Clears the stored instance so that the next `Instance()` creates a new one.
  /// The old instance is kept as long as its set, so references to it stay valid.
  virtual void Release() { GameManagers::Current().Release<T>(); }

  /// Set-up; an override calls the base first.
  virtual void Init() {}

private:
  // The instance last answered, and the stamp of its set then.
  static inline T* cached = nullptr;
  static inline std::uint64_t cachedStamp = 0;
};
