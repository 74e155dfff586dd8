#pragma once
// A reference from a component to another node, stored as a path relative to
// the component's node ("" is the node itself, "Viewport/Content" a
// descendant) so that a copied node tree refers to its own nodes.
#include <string>

#include "engine/scene/Node.h"

namespace engine {

class NodeRef {
public:
  NodeRef() = default;
  explicit NodeRef(std::string path) : path_(std::move(path)), set_(true) {}
  // A copy keeps the path only; it resolves against its own owner.
  NodeRef(const NodeRef& other) : path_(other.path_), set_(other.set_) {}
  NodeRef& operator=(const NodeRef& other) {
    path_ = other.path_;
    set_ = other.set_;
    cached_ = nullptr;
    return *this;
  }

  bool IsSet() const { return set_; }
  const std::string& Path() const { return path_; }
  void SetPath(std::string path) {
    path_ = std::move(path);
    set_ = true;
    cached_ = nullptr;
  }
  /// Refers to `target`; a descendant of `owner` is stored by path so copies follow.
  void Set(const Node* owner, Node* target) {
    cached_ = target;
    set_ = target != nullptr;
    path_.clear();
    if (target != nullptr && owner != nullptr && target != owner && target->IsChildOf(owner)) {
      for (const Node* n = target; n != owner; n = n->Parent()) path_ = n->Name() + (path_.empty() ? "" : "/" + path_);
    }
  }
  /// The node, or nullptr when unset or not found.
  Node* Resolve(const Node* owner) const {
    if (!set_) return nullptr;
    if (Node* node = cached_.Get()) return node;
    if (owner == nullptr) return nullptr;
    Node* found = path_.empty() ? const_cast<Node*>(owner) : owner->Find(path_);
    cached_ = found;
    return found;
  }

private:
  std::string path_;
  bool set_ = false;
  mutable Handle<Node> cached_;
};

}  // namespace engine
