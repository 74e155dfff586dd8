#pragma once
// Screen classes found by name: the panel configuration names a logic class
// ("SongLogic") and a screen's view class is named after its PanelType
// ("SongPanel"). Each screen registers its two constructors here under those
// names (game/screens/Screens.cpp).
#include <functional>
#include <map>
#include <memory>
#include <string>

/// Base of every class the registry can construct (logic and view halves).
class UiClass {
public:
  virtual ~UiClass() = default;
};

class UiClassRegistry {
public:
  using Factory = std::function<std::unique_ptr<UiClass>()>;

  static UiClassRegistry& Get();

  /// Registers (or replaces) the parameterless constructor of T under `name`.
  template <class T>
  void Register(const std::string& name) {
    factories_[name] = [] { return std::unique_ptr<UiClass>(std::make_unique<T>()); };
  }
  bool Has(const std::string& name) const { return factories_.contains(name); }

  /// A new object of the class named `name` if that class derives from Base;
  /// nullptr when the name is unknown or the class is of another kind.
  template <class Base>
  std::unique_ptr<Base> Create(const std::string& name) const {
    auto it = factories_.find(name);
    if (it == factories_.end()) return nullptr;
    std::unique_ptr<UiClass> made = it->second();
    if (dynamic_cast<Base*>(made.get()) == nullptr) return nullptr;
    return std::unique_ptr<Base>(static_cast<Base*>(made.release()));
  }

private:
  std::map<std::string, Factory> factories_;
};
