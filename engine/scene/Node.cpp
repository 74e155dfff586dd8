/*
 * Implements the node tree: ownership moves between parents and scene roots, active state, cached
 * world transforms and component attachment. Local transform and parent changes mark the cached
 * placement of the subtree stale and take a new global stamp; the cache is recomputed when a world
 * value is next read. Changes of parent, sibling order or active state are reported to World after
 * the tree has been updated. Only a root holds a scene pointer, so moving a subtree needs no
 * update in its descendants.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <iterator>
#include <typeinfo>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace engine {

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !IsDestroyed() && node_ != nullptr && node_->ActiveInHierarchy();
}

std::string Component::TypeName() const {
  // The class name without namespaces, as prefabs and error lines name it.
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : typeid(*this).name();
  // The demangler returns malloc'd memory, so it is released with free, which also accepts the
  // null left by a failure.
  std::free(demangled);
  if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

namespace {
// Stamps of transform changes, shared by every node so that the newest stamp
// along a chain of parents tells whether anything on it changed.
std::uint64_t lastTransformStamp = 0;
}  // namespace

// Stamping at construction gives even the first node stamp 1, so 0 is never the version of a
// constructed node.
Node::Node(std::string name) : name_(std::move(name)) { TransformChanged(); }

void Node::TransformChanged() { transformVersion_ = ++lastTransformStamp; }

std::uint64_t Node::LatestTransformStamp() { return lastTransformStamp; }

// Takes the maximum up the chain, so moving a parent need not restamp its descendants. With stamps
// 5 on the node, 9 on its parent and 7 above that, the result is 9.
std::uint64_t Node::WorldTransformVersion() const {
  std::uint64_t newest = transformVersion_;
  for (const Node* n = parent_; n != nullptr; n = n->parent_) newest = std::max(newest, n->transformVersion_);
  return newest;
}

Node::~Node() {
  // Children and components are freed with the node; their handles read empty.
  MarkDestroyed();
}

Scene* Node::GetScene() const {
  const Node* root = this;
  while (root->parent_ != nullptr) root = root->parent_;
  return root->scene_;
}

std::vector<Node*> Node::Children() const {
  std::vector<Node*> out;
  out.reserve(children_.size());
  for (const auto& child : children_) out.push_back(child.get());
  return out;
}

int Node::SiblingIndex() const {
  // A node with neither parent nor scene searches its own children, where it cannot be, and so
  // gets 0.
  const auto& siblings = parent_ != nullptr ? parent_->children_ : (scene_ != nullptr ? scene_->roots_ : children_);
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return static_cast<int>(i);
  }
  return 0;
}

// Hands ownership to the caller, who must store the node again or it is freed. The node must have
// a parent or be a scene root.
std::unique_ptr<Node> Node::Detach() {
  auto& siblings = parent_ != nullptr ? parent_->children_ : scene_->roots_;
  // From the back: a parent emptied last child first costs one step a child.
  auto found = std::find_if(siblings.rbegin(), siblings.rend(), [this](const auto& n) { return n.get() == this; });
  // A reverse iterator's base is one past its element: for B in {A, B, C} it points at C, and
  // stepping back gives B.
  auto it = std::prev(found.base());
  std::unique_ptr<Node> self = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  scene_ = nullptr;
  MarkWorldChanged();
  // Without a new stamp the version could fall: a node stamped 5 leaving a parent stamped 9 for
  // one stamped 3 would go from 9 to 5, and caches comparing versions could miss the move.
  TransformChanged();
  return self;
}

void Node::AttachChild(std::unique_ptr<Node> child) {
  child->parent_ = this;
  child->scene_ = nullptr;
  // Marked again although Detach did so, because a watcher may have read the placement in between
  // and made the cache fresh.
  child->MarkWorldChanged();
  child->TransformChanged();
  children_.push_back(std::move(child));
}

void Node::SetParent(Node* parent, bool keepWorld) {
  // Moving a node under itself or a descendant would form a cycle, and the walks up the parents
  // would never end.
  if (parent == this || (parent != nullptr && parent->IsChildOf(this))) return;
  // World values and the scene are read before Detach, which cuts the links they are derived from.
  glm::vec3 position = Position();
  glm::quat rotation = Rotation();
  glm::vec3 scale = LossyScale();
  Scene* scene = GetScene();
  if (scene == nullptr && parent_ == nullptr) return;  // not in any scene (being destroyed)
  std::unique_ptr<Node> self = Detach();
  if (parent != nullptr) {
    parent->AttachChild(std::move(self));
  } else {
    scene_ = scene;
    scene->roots_.push_back(std::move(self));
  }
  if (keepWorld) {
    SetPosition(position);
    SetRotation(rotation);
    glm::vec3 parentScale = parent_ != nullptr ? parent_->LossyScale() : glm::vec3(1.0f);
    // World scale 6 under a parent scale of 2 gives local scale 3. An axis where the parent scale
    // is 0 keeps the world value instead of dividing by it.
    auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
    SetLocalScale({divide(scale.x, parentScale.x), divide(scale.y, parentScale.y), divide(scale.z, parentScale.z)});
  }
  World::Get().HierarchyChanged(this, true);
}

void Node::SetSiblingIndex(int index) {
  auto& siblings = parent_ != nullptr ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& n) { return n.get() == this; });
  std::unique_ptr<Node> self = std::move(*it);
  siblings.erase(it);
  // The index counts places after this node has been taken out: moving A to 1 in {A, B, C} gives
  // {B, A, C}. Values out of range are clamped, which SetAsLastSibling relies on.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, std::move(self));
  World::Get().HierarchyChanged(this, true);
}

void Node::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

// An empty path gives this node itself. Each step commits to the first living child of that name
// without backtracking, so with two children "A" of which only the second holds "B", "A/B" gives
// nullptr. Inactive nodes are found too.
Node* Node::Find(std::string_view path) const {
  const Node* current = this;
  while (!path.empty() && current != nullptr) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    for (const auto& child : current->children_) {
      if (child->name_ == part && !child->IsDestroyed()) {
        next = child.get();
        break;
      }
    }
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Node*>(current);
}

std::string Node::Path() const {
  return parent_ != nullptr ? parent_->Path() + "/" + name_ : name_;
}

bool Node::IsChildOf(const Node* ancestor) const {
  for (const Node* n = parent_; n != nullptr; n = n->parent_) {
    if (n == ancestor) return true;
  }
  return false;
}

bool Node::ActiveInHierarchy() const {
  for (const Node* n = this; n != nullptr; n = n->parent_) {
    if (!n->activeSelf_) return false;
  }
  return true;
}

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  World::Get().HierarchyChanged(this, active);
  // Under an inactive ancestor nothing wakes yet; the pending components wait until the whole
  // chain is active.
  if (active && ActiveInHierarchy()) World::Get().AwakePending(this);
}

// The y angle comes from an arcsine and reads back within -90 to 90, so a written y of 120 returns
// as a different triple for the same rotation.
glm::vec3 Node::LocalEulerAngles() const { return glm::degrees(glm::eulerAngles(localRotation_)); }
void Node::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(glm::quat(glm::radians(degrees))); }

// Scale applies first, then rotation, then translation: with scale 2 and position (5, 0, 0), the
// point (1, 0, 0) lands on (7, 0, 0).
glm::mat4 Node::LocalMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
  m *= glm::toMat4(localRotation_);
  return glm::scale(m, localScale_);
}

void Node::MarkWorldChanged() {
  if (worldStale_) return;
  // Set before the notice, so a watcher that reads the matrix from inside it gets a recomputed
  // one.
  worldStale_ = true;
  if (watcher_ != nullptr) watcher_->PlacementChanged(watchTag_);
  for (const auto& child : children_) child->MarkWorldChanged();
}

// Brings the ancestors up to date first. A fresh node has only fresh ancestors, so the early
// return is enough, and clearing the flag lets the next change be noticed again.
void Node::UpdateWorld() const {
  if (!worldStale_) return;
  if (parent_ != nullptr) {
    parent_->UpdateWorld();
    world_ = parent_->world_ * LocalMatrix();
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    // Multiplied per axis without regard to rotation: under a parent scaled (2, 1, 1), a child
    // turned 90 degrees about z still reports (2, 1, 1), though its own y axis is the stretched
    // one.
    lossyScale_ = parent_->lossyScale_ * localScale_;
  } else {
    world_ = LocalMatrix();
    worldRotation_ = localRotation_;
    lossyScale_ = localScale_;
  }
  worldStale_ = false;
}

glm::mat4 Node::WorldMatrix() const {
  UpdateWorld();
  return world_;
}

glm::vec3 Node::Position() const {
  if (parent_ == nullptr) return localPosition_;
  // Refreshes only the parent chain. This node's own cache stays stale, so reading the position
  // does not re-arm its watcher.
  parent_->UpdateWorld();
  return glm::vec3(parent_->world_ * glm::vec4(localPosition_, 1.0f));
}

void Node::SetPosition(const glm::vec3& position) {
  // With the parent at (10, 0, 0) and scaled by 2, world (14, 0, 0) becomes local (2, 0, 0). The
  // parent's scale must be nonzero on each axis for the inverse to exist.
  SetLocalPosition(parent_ != nullptr ? glm::vec3(glm::affineInverse(parent_->WorldMatrix()) * glm::vec4(position, 1.0f))
                                      : position);
}

glm::quat Node::Rotation() const {
  UpdateWorld();
  return worldRotation_;
}

void Node::SetRotation(const glm::quat& rotation) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  SetLocalRotation(parent_ != nullptr ? glm::inverse(parent_->Rotation()) * rotation : rotation);
}

void Node::Rotate(const glm::vec3& axis, float degrees, Space relativeTo) {
  float length = glm::length(axis);
  // Written as a negated test so that a NaN length is rejected as well as zero.
  if (!(length > 0.0f)) return;
  glm::quat turn = glm::angleAxis(glm::radians(degrees), axis / length);
  // Renormalised so that many small turns (a spin every frame) never drift into a scale.
  if (relativeTo == Space::Self) {
    // Multiplying on the right turns about the node's own axes; on the left, as below, about the
    // world's.
    SetLocalRotation(glm::normalize(localRotation_ * turn));
  } else {
    SetRotation(glm::normalize(turn * Rotation()));
  }
}

glm::vec3 Node::EulerAngles() const { return glm::degrees(glm::eulerAngles(Rotation())); }
void Node::SetEulerAngles(const glm::vec3& degrees) { SetRotation(glm::quat(glm::radians(degrees))); }

glm::vec3 Node::LossyScale() const {
  UpdateWorld();
  return lossyScale_;
}

glm::vec3 Node::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Node::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(glm::affineInverse(WorldMatrix()) * glm::vec4(world, 1.0f));
}

glm::vec3 Node::Forward() const { return Rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }
glm::vec3 Node::Right() const { return Rotation() * glm::vec3(1.0f, 0.0f, 0.0f); }
glm::vec3 Node::Up() const { return Rotation() * glm::vec3(0.0f, 1.0f, 0.0f); }

Component* Node::AddComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  // Set before AwakePending, so that an Awake run from there can already reach its node and find
  // the component on it.
  raw->node_ = this;
  components_.push_back(std::move(component));
  World::Get().AwakePending(this);
  return raw;
}

void Node::RemoveComponent(Component* component) { World::Get().Destroy(component); }

}  // namespace engine
