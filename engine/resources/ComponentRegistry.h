#pragma once
// The component types a prefab may name: "type": "AudioSource" in a prefab's
// component list creates the component registered under that name.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/scene/Component.h"

namespace engine {

class Services;

class ComponentRegistry {
public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  static ComponentRegistry& Get();

  template <class T>
  void Register(const std::string& name) {
    Register(name, [] { return std::make_unique<T>(); });
  }
  /// Registers (or replaces) the factory of `name`.
  void Register(const std::string& name, Factory factory);
  bool Has(const std::string& name) const;
  /// A new component of the named type, or nullptr when the name is unknown.
  std::unique_ptr<Component> Create(const std::string& name) const;

private:
  // Owned by the app's services, which build and tear it down in their order.
  friend class Services;
  std::map<std::string, Factory> factories_;
};

/// Registers the scene module's component types (RectTransform); the scene
/// module sits below the registry, so the registry does it for it.
void RegisterSceneComponents();

/// Registers the engine's own component types: every module's, each through
/// its own registration function. Defined by engine/app, the one module that
/// sits above all the others; declared here, beside the registry it fills.
void RegisterEngineComponents();

}  // namespace engine
