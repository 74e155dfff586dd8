#pragma once
// All loaded scenes, plus the scene of nodes kept alive across scene loads.
// Owns destruction: destroying marks an object (and everything under it)
// destroyed at once, runs OnDestroy, and frees the memory at the end of the
// frame, so code still on the stack never touches freed memory.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/HookLists.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

class Services;

class World {
public:
  static World& Get();

  /// The scene new root nodes go to.
  Scene& ActiveScene();
  /// Nodes marked with DontDestroyOnLoad live here.
  Scene& KeepAliveScene() { return *keepAlive_; }
  /// Every loaded scene, the keep-alive scene first.
  std::vector<Scene*> LoadedScenes() const;

  /// Destroys every loaded scene except the keep-alive one and makes a new,
  /// empty active scene named `name`.
  Scene& ReplaceScenes(const std::string& name);

  /// A new node under `parent`, or a new root of the active scene.
  Node* CreateNode(std::string name, Node* parent = nullptr);
  /// The node at "Root/Child/..." in any loaded scene (active or not), or nullptr.
  Node* Find(std::string_view path) const;
  /// The first component of type T in the loaded scenes.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Scene* scene : LoadedScenes()) {
      for (Node* root : scene->Roots()) {
        if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
      }
    }
    return nullptr;
  }

  /// Moves the root of `node`'s tree into the keep-alive scene.
  void DontDestroyOnLoad(Node* node);
  bool IsKeptAlive(const Node* node) const;

  /// Destroys `node` and its subtree now (delay 0) or after `delaySeconds` of game time.
  void Destroy(Node* node, float delaySeconds = 0.0f);
  void Destroy(Component* component, float delaySeconds = 0.0f);

  /// While construction is open, new components wait for EndConstruction
  /// before their Awake (so a loaded tree is complete when Awake runs).
  void BeginConstruction();
  void EndConstruction();
  /// Runs Awake of components under `node` that have not had it, if active.
  void AwakePending(Node* node);
  /// Told by nodes when the active hierarchy changed at `subtree`: `grew` when
  /// it was activated or moved (parent, sibling place, scene), false when it was
  /// deactivated. The hook lists take the subtree's components at their new
  /// places only when the subtree holds components they list.
  void HierarchyChanged(const Node* subtree, bool grew) {
    if (!grew) {
      hooks_.MarkLeft();
    } else if (HookLists::HoldsListed(*subtree)) {
      hooks_.MarkArrived(*subtree);
    }
  }

  // --- called by the frame loop -------------------------------------------
  /// Start for components that have not started, then Update, over every
  /// active, enabled component. Each pass calls the components that were due
  /// when it began, in scene order (a node before its children).
  void RunUpdate();
  void RunLateUpdate();
  void RunFixedUpdate();
  void NotifyApplicationPause(bool paused);
  /// Destroys what is due at game time `now` (seconds).
  void RunDelayedDestroys(double now);
  /// Frees the memory of objects destroyed so far.
  void FreeDestroyed();

  /// Destroys everything, the keep-alive scene included (shutdown and tests).
  void Clear();

private:
  // Owned by the app's services, which build and tear it down in their order.
  friend class Services;
  World();
  void DestroyNow(Node* node);
  void DestroyNow(Component* component);
  void MarkSubtreeDestroyed(Node* node);
  void CallHook(Component* component, void (Component::*hook)(), const char* what);
  // Calls `hook` on the components of `channel` that are started, active and enabled.
  void RunChannel(HookChannel channel, const std::vector<std::uint32_t>& due, void (Component::*hook)(), unsigned hookBit,
                  const char* what);
  std::vector<Handle<Component>> ActiveComponents() const;

  std::unique_ptr<Scene> keepAlive_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<std::unique_ptr<Object>> graveyard_;
  struct Pending {
    Handle<Node> node;
    Handle<Component> component;
    double due;
  };
  std::vector<Pending> delayed_;
  int construction_ = 0;
  HookLists hooks_;
  // The per-frame hooks found to be the do-nothing defaults, by component
  // class: a new component of a class already seen takes them at Awake and
  // never enters those lists, instead of each one being called once to find out.
  std::unordered_map<std::type_index, unsigned> defaultHooksByType_;
};

}  // namespace engine
