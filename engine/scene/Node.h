#pragma once
// A node of the scene graph: a name, a place among its parent's children, an
// active flag, a layer, a local transform and the components attached to it.
// Nodes are owned by their parent (roots by their scene); everyone else keeps
// a Handle<Node>, which reads empty once the node is destroyed.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/PlacementWatcher.h"

namespace engine {

class Scene;

/// The frame a rotation is given in: the node's own axes or the world's.
enum class Space { Self, World };

class Node : public Object {
public:
  explicit Node(std::string name = "Node");
  ~Node() override;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // --- hierarchy -----------------------------------------------------------
  Node* Parent() const { return parent_; }
  Scene* GetScene() const;
  std::size_t ChildCount() const { return children_.size(); }
  Node* Child(std::size_t index) const { return children_.at(index).get(); }
  /// A snapshot of the children in sibling order (safe to iterate while destroying).
  std::vector<Node*> Children() const;
  int SiblingIndex() const;
  /// Moves this node under `parent` (nullptr: a root of its scene) as its last
  /// child. With `keepWorld` the world position, rotation and scale are kept.
  void SetParent(Node* parent, bool keepWorld = true);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  void SetSiblingIndex(int index);
  /// The node at `path` ("A/B/C") below this node, or nullptr.
  Node* Find(std::string_view path) const;
  /// "Root/.../Name".
  std::string Path() const;
  bool IsChildOf(const Node* ancestor) const;

  // --- active state and layer ----------------------------------------------
  bool ActiveSelf() const { return activeSelf_; }
  /// Active itself and every ancestor active.
  bool ActiveInHierarchy() const;
  void SetActive(bool active);
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  // --- transform (world units; rotations as quaternions or Euler degrees) ---
  // The world placement is cached: it is computed on first read after a change
  // of this node's or an ancestor's local transform or of the parent chain.
  glm::vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& position) {
    if (SameBits(position, localPosition_)) return;
    localPosition_ = position;
    MarkWorldChanged();
    TransformChanged();
  }
  glm::quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& rotation) {
    if (SameBits(rotation, localRotation_)) return;
    localRotation_ = rotation;
    MarkWorldChanged();
    TransformChanged();
  }
  glm::vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);
  glm::vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& scale) {
    if (SameBits(scale, localScale_)) return;
    localScale_ = scale;
    MarkWorldChanged();
    TransformChanged();
  }

  glm::vec3 Position() const;
  void SetPosition(const glm::vec3& position);
  glm::quat Rotation() const;
  void SetRotation(const glm::quat& rotation);
  glm::vec3 EulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  /// World scale as the product of the local scales up the chain.
  glm::vec3 LossyScale() const;
  /// Turns the node by `degrees` about `axis`, given in the node's own axes
  /// (Space::Self) or the world's. A zero axis turns nothing.
  void Rotate(const glm::vec3& axis, float degrees, Space relativeTo = Space::Self);

  /// A stamp that grows whenever the world transform may have changed: the
  /// newest change of the local transform or parent link of this node or of
  /// any ancestor. Caches of world-space data kept outside the node (the
  /// physics world's boxes) compare it to know they are stale.
  std::uint64_t WorldTransformVersion() const;
  /// The newest stamp given to any node: unchanged means no node moved.
  static std::uint64_t LatestTransformStamp();

  /// Tells `watcher`, with `tag`, when this node's world placement may have
  /// changed (nullptr: nobody). After one notice the next comes once the
  /// placement has been read again through WorldMatrix(), so a watcher that
  /// reads it on every notice hears of every change; changes in between are
  /// told once. The watcher must outlive the watch or end it first.
  void SetPlacementWatcher(PlacementWatcher* watcher, std::uint32_t tag = 0) {
    watcher_ = watcher;
    watchTag_ = tag;
  }
  PlacementWatcher* GetPlacementWatcher() const { return watcher_; }

  glm::mat4 LocalMatrix() const;
  glm::mat4 WorldMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 Forward() const;
  glm::vec3 Right() const;
  glm::vec3 Up() const;

  // --- components ----------------------------------------------------------
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  /// Attaches `component`; Awake runs now if the node is active (see World for deferral).
  Component* AddComponent(std::unique_ptr<Component> component);
  /// Destroys one component of this node at once.
  void RemoveComponent(Component* component);

  template <class T>
  T* GetComponent() const {
    for (const auto& component : components_) {
      if (auto* match = dynamic_cast<T*>(component.get()); match != nullptr && !component->IsDestroyed()) return match;
    }
    return nullptr;
  }
  /// The first T on this node or below it, depth first, a parent before its children.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const auto& child : children_) {
      if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectComponents<T>(out, includeInactive);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  /// Makes room for `children` children and `components` components about to
  /// be added (a copied tree), so adding them allocates no more.
  void Reserve(std::size_t children, std::size_t components) {
    children_.reserve(children);
    components_.reserve(components);
  }

private:
  friend class World;
  friend class Scene;

  template <class T>
  void CollectComponents(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (const auto& component : components_) {
      if (auto* match = dynamic_cast<T*>(component.get()); match != nullptr && !component->IsDestroyed()) out.push_back(match);
    }
    for (const auto& child : children_) child->CollectComponents<T>(out, includeInactive);
  }
  // Bit for bit, so that writing -0 over 0 (or a NaN) still counts as a change.
  template <class V>
  static bool SameBits(const V& a, const V& b) {
    return std::memcmp(&a, &b, sizeof(V)) == 0;
  }
  // Marks the cached world placement of this node and its subtree stale. A
  // stale node's descendants are all stale, so the walk stops at one.
  void MarkWorldChanged();
  void UpdateWorld() const;
  std::unique_ptr<Node> Detach();
  /// Gives the local transform a new, process-wide unique and increasing stamp.
  void TransformChanged();
  void AttachChild(std::unique_ptr<Node> child);
  void SetSceneRecursive(Scene* scene);

  std::string name_;
  Node* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  int layer_ = 0;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  // The world placement: parent's world matrix × local matrix, the rotation
  // and the lossy scale as products up the chain.
  mutable glm::mat4 world_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 lossyScale_{1.0f};
  mutable bool worldStale_ = true;
  std::uint64_t transformVersion_ = 0;
  PlacementWatcher* watcher_ = nullptr;
  std::uint32_t watchTag_ = 0;
};

}  // namespace engine
