/*
 * Maps type names to factories, so that a component can be created from a name held in data.
 */
#include "engine/resources/ComponentRegistry.h"

#include "engine/scene/RectTransform.h"
#include "engine/core/ServiceSlot.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Get() {
  // An attached owner's instance takes precedence over the local static; what is registered in one
  // is not found in the other.
  if (auto* owner = ServiceSlot<ComponentRegistry>::Attached()) return owner->Instance();
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Register(const std::string& name, Factory factory) { factories_[name] = std::move(factory); }

bool ComponentRegistry::Has(const std::string& name) const { return factories_.contains(name); }

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& name) const {
  auto it = factories_.find(name);
  return it != factories_.end() ? it->second() : nullptr;
}

void RegisterSceneComponents() { ComponentRegistry::Get().Register<RectTransform>("RectTransform"); }

}  // namespace engine
