/*
 * Holds the tree of loaded scenes, runs the component hooks of each frame over it and takes
 * objects out of it in two stages. Immediate and delayed destruction both end in DestroyNow, which
 * runs OnDestroy, marks the objects and parks their memory in graveyard_ until FreeDestroyed.
 * AwakePending brings components to life and reports them to hooks_, whose lists the Update,
 * LateUpdate and FixedUpdate passes refresh first and then walk by index. Hooks may create, move
 * or destroy objects while a pass runs, so the loops look a component up again, or hold it by
 * handle, before calling it.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "engine/core/Clock.h"
#include "engine/core/DispatchGuard.h"
#include "engine/core/Log.h"
#include "engine/core/ServiceSlot.h"

namespace engine {

// Defined here because Scene.h only forward-declares Node, and deleting the owned roots needs the
// complete type.
Scene::~Scene() = default;

// The copy lets callers destroy or detach roots while looping, which changes roots_ itself.
std::vector<Node*> Scene::Roots() const {
  std::vector<Node*> out;
  out.reserve(roots_.size());
  for (const auto& root : roots_) out.push_back(root.get());
  return out;
}

World& World::Get() {
  if (auto* owner = ServiceSlot<World>::Attached()) return owner->Instance();
  static World world;
  return world;
}

// One scene exists from the start, because ActiveScene takes the last element without checking for
// an empty list.
World::World() : keepAlive_(std::make_unique<Scene>("DontDestroyOnLoad")) {
  scenes_.push_back(std::make_unique<Scene>("Untitled"));
}

Scene& World::ActiveScene() { return *scenes_.back(); }

std::vector<Scene*> World::LoadedScenes() const {
  std::vector<Scene*> out{keepAlive_.get()};
  for (const auto& scene : scenes_) out.push_back(scene.get());
  return out;
}

// The new scene is in place before the old roots are destroyed, so a root node created by an
// OnDestroy hook lands in the new scene. The old scenes stay alive in `old` until the function
// returns.
Scene& World::ReplaceScenes(const std::string& name) {
  std::vector<std::unique_ptr<Scene>> old = std::move(scenes_);
  scenes_.clear();
  scenes_.push_back(std::make_unique<Scene>(name));
  for (auto& scene : old) {
    for (Node* root : scene->Roots()) DestroyNow(root);
  }
  return *scenes_.back();
}

Node* World::CreateNode(std::string name, Node* parent) {
  auto node = std::make_unique<Node>(std::move(name));
  Node* raw = node.get();
  if (parent != nullptr) {
    parent->AttachChild(std::move(node));
  } else {
    Scene& scene = ActiveScene();
    raw->scene_ = &scene;
    scene.roots_.push_back(std::move(node));
  }
  return raw;
}

// "A/B/C" splits into root name "A" and rest "B/C"; "A" alone leaves the rest empty and yields the
// root itself. When several roots share the name, the search goes on to the next one if the rest
// is not found under the first.
Node* World::Find(std::string_view path) const {
  std::size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (Scene* scene : LoadedScenes()) {
    for (Node* root : scene->Roots()) {
      if (root->Name() != rootName || root->IsDestroyed()) continue;
      if (Node* found = rest.empty() ? root : root->Find(rest)) return found;
    }
  }
  return nullptr;
}

void World::DontDestroyOnLoad(Node* node) {
  if (node == nullptr || node->IsDestroyed()) return;
  Node* root = node;
  while (root->Parent() != nullptr) root = root->Parent();
  // A tree already kept alive returns here and keeps its place among the roots.
  if (root->scene_ == keepAlive_.get()) return;
  std::unique_ptr<Node> owned = root->Detach();
  owned->scene_ = keepAlive_.get();
  Node* moved = owned.get();
  keepAlive_->roots_.push_back(std::move(owned));
  HierarchyChanged(moved, true);
}

bool World::IsKeptAlive(const Node* node) const { return node != nullptr && node->GetScene() == keepAlive_.get(); }

void World::Destroy(Node* node, float delaySeconds) {
  if (node == nullptr || node->IsDestroyed()) return;
  if (delaySeconds > 0.0f) {
    // At game time 10 a delay of 2.5 is stored as due at 12.5. The entry holds a handle, so if the
    // node is destroyed earlier by other means the entry reads empty and does nothing.
    delayed_.push_back({node, nullptr, Clock::Main().Time() + delaySeconds});
    return;
  }
  DestroyNow(node);
}

void World::Destroy(Component* component, float delaySeconds) {
  if (component == nullptr || component->IsDestroyed()) return;
  if (delaySeconds > 0.0f) {
    delayed_.push_back({nullptr, component, Clock::Main().Time() + delaySeconds});
    return;
  }
  DestroyNow(component);
}

// GuardDispatch catches and logs what a hook throws, so one failing component does not stop the
// caller's loop.
void World::CallHook(Component* component, void (Component::*hook)(), const char* what) {
  GuardDispatch([&] { return std::string(what) + " of " + component->TypeName(); }, [&] { (component->*hook)(); });
}

void World::MarkSubtreeDestroyed(Node* node) {
  // OnDestroy runs while the whole subtree is still readable, children first.
  for (Node* child : node->Children()) MarkSubtreeDestroyed(child);
  for (const auto& component : node->components_) {
    if (component->IsDestroyed()) continue;
    // A component that never had Awake gets no OnDestroy, but is still marked destroyed.
    if (component->awoken_) CallHook(component.get(), &Component::OnDestroy, "OnDestroy");
    component->MarkDestroyed();
  }
  node->MarkDestroyed();
}

void World::DestroyNow(Node* node) {
  if (node->IsDestroyed()) return;
  // Take the node out of the tree first so that OnDestroy hooks and later
  // look-ups no longer find it, then park the memory until the frame ends.
  std::unique_ptr<Node> owned = node->Detach();
  MarkSubtreeDestroyed(owned.get());
  graveyard_.push_back(std::move(owned));
  hooks_.MarkLeft();
}

void World::DestroyNow(Component* component) {
  if (component->IsDestroyed()) return;
  if (component->awoken_) CallHook(component, &Component::OnDestroy, "OnDestroy");
  component->MarkDestroyed();
  hooks_.MarkLeft();
  Node* node = component->node_;
  if (node == nullptr) return;
  auto& list = node->components_;
  // Searched for only after OnDestroy has run, since the hook may have changed the node's
  // component list.
  auto it = std::find_if(list.begin(), list.end(), [component](const auto& c) { return c.get() == component; });
  if (it != list.end()) {
    graveyard_.push_back(std::move(*it));
    list.erase(it);
  }
}

// A count rather than a flag, so constructions can nest: Awake is held back until the outermost
// one closes. Closing only lowers the count; running the Awakes takes a call to AwakePending.
void World::BeginConstruction() { ++construction_; }

void World::EndConstruction() {
  if (construction_ > 0) --construction_;
}

void World::AwakePending(Node* node) {
  if (construction_ > 0 || node == nullptr || node->IsDestroyed() || !node->ActiveInHierarchy()) return;
  Handle<Node> guard(node);
  // Indices, not iterators: an Awake may add components or children.
  for (std::size_t i = 0; i < node->components_.size() && guard; ++i) {
    Component* component = node->components_[i].get();
    if (component->awoken_ || component->IsDestroyed()) continue;
    // Set before the hook runs, so an Awake that leads back into AwakePending does not call it
    // twice.
    component->awoken_ = true;
    // The class's known default hooks must be noted before MarkArrived reports the component to
    // the lists.
    if (auto known = defaultHooksByType_.find(typeid(*component)); known != defaultHooksByType_.end()) {
      component->defaultHooks_ |= known->second;
    }
    hooks_.MarkArrived(*node, true);
    CallHook(component, &Component::Awake, "Awake");
  }
  for (std::size_t i = 0; guard && i < node->children_.size(); ++i) {
    Node* child = node->children_[i].get();
    if (child->ActiveSelf()) AwakePending(child);
  }
}

std::vector<Handle<Component>> World::ActiveComponents() const {
  std::vector<Handle<Component>> out;
  std::vector<const Node*> stack;
  for (Scene* scene : LoadedScenes()) {
    for (Node* root : scene->Roots()) {
      stack.push_back(root);
      while (!stack.empty()) {
        const Node* node = stack.back();
        stack.pop_back();
        if (!node->ActiveSelf() || node->IsDestroyed()) continue;
        for (const auto& component : node->components_) {
          if (component->enabled_ && component->awoken_ && !component->IsDestroyed()) out.emplace_back(component.get());
        }
        // Pushed in reverse because the stack pops the last one first: for children A and B, A's
        // whole subtree is visited before B.
        for (auto it = node->children_.rbegin(); it != node->children_.rend(); ++it) stack.push_back(it->get());
      }
    }
  }
  return out;
}

// `due` holds indices, resolved at each turn, so a component that an earlier hook destroyed or
// disabled is passed over.
void World::RunChannel(HookChannel channel, const std::vector<std::uint32_t>& due, void (Component::*hook)(),
                       unsigned hookBit, const char* what) {
  for (std::uint32_t index : due) {
    Component* component = hooks_.At(channel, index);
    if (component == nullptr || !component->started_ || !component->IsActiveAndEnabled()) continue;
    CallHook(component, hook, what);
    // The default hook ran: the component's class has none, it leaves the list.
    if (Component* again = hooks_.At(channel, index); again != nullptr && (again->defaultHooks_ & hookBit) != 0) {
      hooks_.MarkLeft();
      // The first instance of a class without this hook is called once and recorded here; later
      // instances get the bit in AwakePending. Bits of different hooks add up under the same
      // class.
      defaultHooksByType_[typeid(*again)] |= hookBit;
    }
  }
}

void World::RunUpdate() {
  hooks_.Refresh(LoadedScenes());
  hooks_.BeginPass();
  // Both passes call what was due before either began, as a walk of the
  // scenes at this moment would have found it.
  std::vector<std::uint32_t> starting = hooks_.Due(HookChannel::Start);
  std::vector<std::uint32_t> updating = hooks_.Due(HookChannel::Update);
  for (std::uint32_t index : starting) {
    Component* component = hooks_.At(HookChannel::Start, index);
    if (component == nullptr || component->started_ || !component->IsActiveAndEnabled()) continue;
    // Set before Start is called, so that a component also due for Update passes RunChannel's
    // started check in this same frame, even if Start throws.
    component->started_ = true;
    hooks_.MarkLeft();
    CallHook(component, &Component::Start, "Start");
  }
  RunChannel(HookChannel::Update, updating, &Component::Update, Component::kUpdateHook, "Update");
  hooks_.EndPass();
}

void World::RunLateUpdate() {
  // Refreshed again because the Update hooks may have changed the hierarchy since the last pass.
  hooks_.Refresh(LoadedScenes());
  hooks_.BeginPass();
  RunChannel(HookChannel::LateUpdate, hooks_.Due(HookChannel::LateUpdate), &Component::LateUpdate,
             Component::kLateUpdateHook, "LateUpdate");
  hooks_.EndPass();
}

void World::RunFixedUpdate() {
  hooks_.Refresh(LoadedScenes());
  hooks_.BeginPass();
  RunChannel(HookChannel::FixedUpdate, hooks_.Due(HookChannel::FixedUpdate), &Component::FixedUpdate,
             Component::kFixedUpdateHook, "FixedUpdate");
  hooks_.EndPass();
}

void World::NotifyApplicationPause(bool paused) {
  // Unlike the per-frame passes, this also reaches components that are awake but not yet started.
  for (const auto& handle : ActiveComponents()) {
    Component* component = handle.Get();
    if (component == nullptr) continue;
    GuardDispatch([&] { return "OnApplicationPause of " + component->TypeName(); },
                  [&] { component->OnApplicationPause(paused); });
  }
}

void World::RunDelayedDestroys(double now) {
  // Destroying may schedule more; take the due ones out first.
  std::vector<Pending> due;
  // Moves what is not yet due to the front. With now = 5 and due times 3, 7, 5, the 7 stays and 3
  // and 5 are taken, in the order they were requested.
  auto split = std::stable_partition(delayed_.begin(), delayed_.end(), [now](const Pending& p) { return p.due > now; });
  due.assign(split, delayed_.end());
  delayed_.erase(split, delayed_.end());
  for (const Pending& p : due) {
    if (Node* node = p.node.Get()) DestroyNow(node);
    if (Component* component = p.component.Get()) DestroyNow(component);
  }
}

void World::FreeDestroyed() {
  // Freeing a node may run destructors that destroy more; loop until empty.
  while (!graveyard_.empty()) {
    // Moved out first, so that destructors add to graveyard_ and not to the list being cleared;
    // the loop then picks those up.
    std::vector<std::unique_ptr<Object>> batch = std::move(graveyard_);
    graveyard_.clear();
    batch.clear();
  }
}

void World::Clear() {
  ReplaceScenes("Untitled");
  for (Node* root : keepAlive_->Roots()) DestroyNow(root);
  // OnDestroy hooks of the earlier steps may have created roots in the fresh scene. Delayed
  // requests are dropped after this, so those made by hooks go too.
  for (Node* root : ActiveScene().Roots()) DestroyNow(root);
  delayed_.clear();
  FreeDestroyed();
}

}  // namespace engine
