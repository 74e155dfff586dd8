#pragma once
// Declarations of the UI components' properties that are more than a plain
// field: node references by path, colours, enumerations by name.
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/render/Color.h"
#include "engine/scene/Properties.h"
#include "engine/ui/NodeRef.h"

namespace engine {

/// A node reference authored as a path relative to the component's node.
template <class T>
void NodeRefProperty(Properties<T>& properties, const char* key, NodeRef T::*member) {
  properties.Add(
      [key, member](T& target, const nlohmann::json& entry) {
        if (auto it = entry.find(key); it != entry.end() && it->is_string()) (target.*member).SetPath(it->get<std::string>());
      },
      [member](T& to, const T& from) { to.*member = from.*member; });
}

/// A colour authored as [r, g, b, a] (see ColorFromJson); a value that is not one keeps the colour.
template <class T, class Owner>
void ColorProperty(Properties<T>& properties, const char* key, Color Owner::*member) {
  properties.Add(
      [key, member](T& target, const nlohmann::json& entry) {
        if (auto it = entry.find(key); it != entry.end()) target.*member = ColorFromJson(*it, target.*member);
      },
      [member](T& to, const T& from) { to.*member = from.*member; });
}

/// An enumeration authored by the names of its values; an unknown name keeps the value.
template <class T, class E, class Owner>
void NamedProperty(Properties<T>& properties, const char* key, E Owner::*member,
                   std::initializer_list<std::pair<const char*, E>> names) {
  std::vector<std::pair<std::string, E>> table(names.begin(), names.end());
  properties.Add(
      [key, member, table](T& target, const nlohmann::json& entry) {
        const std::string name = entry.value(key, std::string());
        for (const auto& [text, value] : table) {
          if (name == text) target.*member = value;
        }
      },
      [member](T& to, const T& from) { to.*member = from.*member; });
}

}  // namespace engine
