#pragma once
// Behaviour attached to a node. The engine calls the hooks below on the main
// thread: Awake when the component is created (or, on an inactive node, when
// the node first becomes active), Start before its first Update, then Update,
// LateUpdate and FixedUpdate each frame while enabled and active, and
// OnDestroy once when it or its node is destroyed.
//
// The frame loop calls Update, LateUpdate and FixedUpdate only on components
// whose class overrides them: the defaults below note that they ran, the
// component then leaves that hook's list, and later components of the same
// class never enter it. An override therefore never calls Component::Update
// (or LateUpdate, FixedUpdate) itself.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Object.h"

namespace engine {

class Node;

class Component : public Object {
public:
  Component() = default;
  /// A copy (for an instantiated tree) starts unattached, not yet awoken or
  /// started, so that it runs its own Awake and Start on its new node.
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  Node* GetNode() const { return node_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  /// Enabled and on a node that is active in the hierarchy.
  bool IsActiveAndEnabled() const;

  /// Reads the component's authored properties from a prefab entry.
  virtual void Deserialize(const nlohmann::json& properties) {}
  /// A copy of this component for an instantiated node tree; nullptr when the
  /// component cannot be copied (the copy is then made without it and an error logged).
  virtual std::unique_ptr<Component> Clone() const { return nullptr; }
  /// The type name used in prefabs and error lines.
  virtual std::string TypeName() const;

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() { defaultHooks_ |= kUpdateHook; }
  virtual void LateUpdate() { defaultHooks_ |= kLateUpdateHook; }
  virtual void FixedUpdate() { defaultHooks_ |= kFixedUpdateHook; }
  /// The application went to the background (`paused` true) or came back.
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnDestroy() {}

private:
  friend class Node;
  friend class World;
  friend class HookLists;
  static constexpr unsigned kUpdateHook = 1u, kLateUpdateHook = 2u, kFixedUpdateHook = 4u;
  Node* node_ = nullptr;
  // The per-frame hooks found to be the do-nothing defaults.
  unsigned defaultHooks_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
};

/// Gives a copyable component its Clone: `class Foo : public CloneableComponent<Foo>`.
template <class T, class Base = Component>
class CloneableComponent : public Base {
public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }
};

}  // namespace engine
