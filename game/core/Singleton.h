#pragma once
// Base of the plain managers. `T::Instance()` creates the manager on first use;
// the instance is stored before `Init` runs, so a call to `Instance()` from
// inside `Init` returns the object being initialised instead of a second one.
#include <memory>
#include <vector>

template <class T>
class Singleton {
public:
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;
  virtual ~Singleton() = default;

  static T& Instance() {
    if (!instance) {
      instance.reset(new T());
      static_cast<Singleton&>(*instance).Init();
    }
    return *instance;
  }

  /// Whether the manager has been created.
  static bool Exists() { return instance != nullptr; }

  /// Creates the manager at a chosen moment: `X::Instance().StartUp()`.
  void StartUp() {}

  /// The manager's clean-up.
  virtual void Dispose() = 0;

protected:
  Singleton() = default;

  /// Clears the stored instance so that the next `Instance()` creates a new one.
  /// The old instance is kept until the process ends, so references to it stay valid.
  virtual void Release() { released.push_back(std::move(instance)); }

  /// Set-up; an override calls the base first.
  virtual void Init() {}

private:
  static inline std::unique_ptr<T> instance;
  static inline std::vector<std::unique_ptr<T>> released;
};
