#pragma once
// A component class's authored properties, declared once in one table: the
// prefab reader fills a component from its entry by walking the table
// (Deserialize), and a copy of the component for an instantiated tree takes
// the same properties by walking it too (Clone), so a property a prefab can
// set is never left out of a copy, and a copy takes nothing else (no
// listeners, no state of the running original).
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Component.h"

namespace engine {

template <class T>
class Properties {
public:
  /// Reads the property from a prefab entry (the whole entry: a property may
  /// be spelt by name, load a resource, or go through a setter).
  using Reader = std::function<void(T& target, const nlohmann::json& entry)>;
  /// Gives `to` the property's value in `from`.
  using Copier = std::function<void(T& to, const T& from)>;

  /// A field taken from the entry's `key` when present, as the field's type;
  /// a value of another type throws, which the prefab reader logs.
  template <class V, class Owner>
  Properties& Field(const char* key, V Owner::*member) {
    return Add([key, member](T& target, const nlohmann::json& entry) { target.*member = entry.value(key, target.*member); },
               [member](T& to, const T& from) { to.*member = from.*member; });
  }
  /// A property with its own reading and copying.
  Properties& Add(Reader read, Copier copy) {
    entries_.push_back({std::move(read), std::move(copy)});
    return *this;
  }
  /// Every property of a base class's table, read and copied at this place.
  template <class Base>
  Properties& Include(const Properties<Base>& base) {
    return Add([&base](T& target, const nlohmann::json& entry) { base.Read(target, entry); },
               [&base](T& to, const T& from) { base.Copy(to, from); });
  }
  /// Something a prefab does not author but a copy keeps (an asset assigned
  /// at run time, as a clip or a render target).
  Properties& Kept(Copier copy) { return Add(nullptr, std::move(copy)); }

  void Read(T& target, const nlohmann::json& entry) const {
    for (const Entry& property : entries_) {
      if (property.read) property.read(target, entry);
    }
  }
  void Copy(T& to, const T& from) const {
    for (const Entry& property : entries_) property.copy(to, from);
  }

private:
  struct Entry {
    Reader read;
    Copier copy;
  };
  std::vector<Entry> entries_;
};

/// Gives `T` its Deserialize and Clone from its one table, which `T` declares
/// as `static const Properties<T>& Declared()`:
/// `class Button : public DeclaredComponent<Button>`. A copy is a new `T`
/// (as its default constructor makes it) given every declared property and
/// the original's enabled flag.
template <class T, class Base = Component>
class DeclaredComponent : public Base {
public:
  void Deserialize(const nlohmann::json& entry) override { T::Declared().Read(static_cast<T&>(*this), entry); }
  std::unique_ptr<Component> Clone() const override {
    auto copy = std::make_unique<T>();
    T::Declared().Copy(*copy, static_cast<const T&>(*this));
    copy->SetEnabled(this->Enabled());
    return copy;
  }
};

}  // namespace engine
