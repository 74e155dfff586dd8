/*
 * Resolves a layout's authored entries to handles once, in PackDic, so that later lookups by name
 * need no walk through the tree. Find is the shared lookup beneath the typed Get and logs each
 * miss.
 */
#include "ui/PanelContainer.h"

#include <nlohmann/json.hpp>

engine::Object* ContainerConfig::Resolve(const engine::Node* owner) const {
  engine::Node* node = itemObj.Resolve(owner);
  if (node == nullptr) return nullptr;
  if (kind == "Node") return node;
  for (const auto& component : node->Components()) {
    // Destroyed components are passed over; of several with the same type name, the first live one
    // is taken.
    if (!component->IsDestroyed() && component->TypeName() == kind) return component.get();
  }
  return nullptr;
}

void PanelContainer::PackDic() {
  objDic.clear();
  for (const ContainerConfig& entry : configArr) {
    if (objDic.contains(entry.itemName)) {
      engine::Log::Error(kAlreadyExist + entry.itemName);
      continue;
    }
    // An entry that resolves to nothing still takes its name: Find reports it as missing, and a
    // later entry of the same name is still refused.
    objDic.emplace(entry.itemName, entry.Resolve(GetNode()));
  }
}

engine::Object* PanelContainer::Find(const std::string& name) const {
  auto it = objDic.find(name);
  engine::Object* object = it != objDic.end() ? it->second.Get() : nullptr;
  if (object == nullptr) engine::Log::Error(kNotInDic + name);
  return object;
}

std::string PanelContainer::WrongTypeText(const std::string& name, const std::string& kind) {
  std::string text = kWrongType;
  // {1} is filled first because it stands last in the text; a name that itself contained "{1}"
  // would otherwise be hit by the second search.
  text.replace(text.find("{1}"), 3, kind);
  text.replace(text.find("{0}"), 3, name);
  return text;
}

void PanelContainer::LogWrongType(const std::string& name, const std::string& kind) {
  engine::Log::Error(WrongTypeText(name, kind));
}

const engine::Properties<PanelContainer>& PanelContainer::Declared() {
  static const engine::Properties<PanelContainer> properties = [] {
    engine::Properties<PanelContainer> p;
    p.Add(
        [](PanelContainer& container, const nlohmann::json& entry) {
          // Reading replaces the earlier entries, so data without configArr leaves the container
          // empty.
          container.configArr.clear();
          if (!entry.contains("configArr")) return;
          for (const nlohmann::json& item : entry.at("configArr")) {
            ContainerConfig config;
            config.itemName = item.value("itemName", "");
            config.itemObj = engine::NodeRef(item.value("itemObj", ""));
            config.kind = item.value("kind", "Node");
            container.configArr.push_back(std::move(config));
          }
        },
        [](PanelContainer& to, const PanelContainer& from) { to.configArr = from.configArr; });
    return p;
  }();
  return properties;
}

