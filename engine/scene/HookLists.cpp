/*
 * Keeps the per-hook call lists in step with the scene graph. Changes are recorded as they happen,
 * and Refresh applies them before a pass: by a full Rebuild, or by Compact dropping what left and
 * PlaceArrivals inserting what arrived at the spot Before finds. Wanted is the membership test
 * those paths share, while Due narrows a finished list to what can be called now. While a pass is
 * open Refresh returns at once, and the recorded changes wait for a later one.
 */
#include "engine/scene/HookLists.h"

#include <algorithm>
#include <unordered_set>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {
// Ignores both the enabled flag and node activity: walkers check activity themselves, and Due
// checks the flag. A disabled component therefore stays listed, which is why SetEnabled has no
// need to mark anything.
bool HookLists::Wanted(const Component& component, int channel) {
  if (component.IsDestroyed() || !component.awoken_) return false;
  switch (static_cast<HookChannel>(channel)) {
    case HookChannel::Start: return !component.started_;
    case HookChannel::Update: return (component.defaultHooks_ & Component::kUpdateHook) == 0;
    case HookChannel::LateUpdate: return (component.defaultHooks_ & Component::kLateUpdateHook) == 0;
    case HookChannel::FixedUpdate: return (component.defaultHooks_ & Component::kFixedUpdateHook) == 0;
  }
  return false;
}

// Ancestors are not consulted, so a true result means the subtree matters to the lists once
// everything above it is active. The search ends at the first match.
bool HookLists::HoldsListed(const Node& subtree) {
  if (!subtree.ActiveSelf() || subtree.IsDestroyed()) return false;
  for (const auto& component : subtree.Components()) {
    for (int channel = 0; channel < kChannels; ++channel) {
      if (Wanted(*component, channel)) return true;
    }
  }
  for (std::size_t i = 0; i < subtree.ChildCount(); ++i) {
    if (HoldsListed(*subtree.Child(i))) return true;
  }
  return false;
}

void HookLists::Refresh(const std::vector<Scene*>& scenes) {
  // Positions handed out by Due index straight into the lists, so an edit during a pass would
  // shift them onto other components. The marks are kept, not cleared, on this path.
  if (passes_ > 0) return;
  if (rebuild_ || arrivals_.size() > kArrivalsOneByOne) {
    Rebuild(scenes);
  } else {
    if (compact_) Compact();
    if (!arrivals_.empty()) PlaceArrivals(scenes);
  }
  // Cleared on each path, since a rebuild has already covered every recorded arrival.
  arrivals_.clear();
  rebuild_ = compact_ = false;
}

void HookLists::MarkArrived(const Node& subtree, bool nodeOnly) {
  // A pending rebuild walks everything anyway, so recording the arrival would add nothing. The
  // handle lets a node destroyed before the refresh read as null.
  if (!rebuild_) arrivals_.push_back({Handle<Node>(const_cast<Node*>(&subtree)), nodeOnly});
}

bool HookLists::Before(const Component& a, const Component& b, const std::vector<Scene*>& scenes) {
  const Node* na = a.GetNode();
  const Node* nb = b.GetNode();
  // On a shared node the order of attachment decides. A component compared with itself yields
  // true, so callers must not look for one that is still in the list.
  if (na == nb) {
    for (const auto& component : na->Components()) {
      if (component.get() == &a) return true;
      if (component.get() == &b) return false;
    }
    return false;
  }
  // The chains from each root down to the node; the first place they part
  // decides, a node coming before everything under it.
  thread_local std::vector<const Node*> chainA, chainB;
  // Cleared rather than recreated, so the buffers keep their capacity between the many comparisons
  // of one refresh.
  chainA.clear();
  chainB.clear();
  for (const Node* n = na; n != nullptr; n = n->Parent()) chainA.push_back(n);
  for (const Node* n = nb; n != nullptr; n = n->Parent()) chainB.push_back(n);
  std::size_t ia = chainA.size(), ib = chainB.size();
  // Chains are stored leaf first, so the shared part is stripped from the back. For Root/A against
  // Root/A/B, both Root and A match, leaving ia = 0 and ib = 1: A comes first.
  while (ia > 0 && ib > 0 && chainA[ia - 1] == chainB[ib - 1]) {
    --ia;
    --ib;
  }
  if (ia == 0) return true;   // a's node holds b's
  if (ib == 0) return false;  // b's node holds a's
  const Node* x = chainA[ia - 1];
  const Node* y = chainB[ib - 1];
  if (const Node* parent = x->Parent(); parent != nullptr) {
    for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
      const Node* child = parent->Child(i);
      if (child == x) return true;
      if (child == y) return false;
    }
    return false;
  }
  // Both nodes left here are roots, so the order of scenes decides, and within one scene the order
  // of its roots.
  const Scene* sx = x->GetScene();
  const Scene* sy = y->GetScene();
  if (sx != sy) {
    for (const Scene* scene : scenes) {
      if (scene == sx) return true;
      if (scene == sy) return false;
    }
    return false;
  }
  for (std::size_t i = 0; i < sx->RootCount(); ++i) {
    const Node* root = sx->Root(i);
    if (root == x) return true;
    if (root == y) return false;
  }
  return false;
}

void HookLists::PlaceArrivals(const std::vector<Scene*>& scenes) {
  // A subtree inside another arrived subtree is placed with it.
  std::unordered_set<const Node*> subtrees;
  for (const Arrival& arrival : arrivals_) {
    if (const Node* node = arrival.node.Get(); node != nullptr && !arrival.nodeOnly) subtrees.insert(node);
  }
  auto insideArrived = [&subtrees](const Node* node, bool countSelf) {
    // A whole-subtree arrival starts from its parent, or it would find itself in the set and be
    // skipped. A node-only arrival counts itself, because a subtree arrival of the same node
    // already covers it.
    for (const Node* n = countSelf ? node : node->Parent(); n != nullptr; n = n->Parent()) {
      if (subtrees.contains(n)) return true;
    }
    return false;
  };
  // One set per kind, so that a node-only arrival does not suppress a later arrival of the same
  // node's whole subtree.
  std::unordered_set<const Node*> done[2];
  std::unordered_set<const Component*> moved;
  std::vector<Component*> arrived;
  std::vector<const Node*> stack;
  for (const Arrival& arrival : arrivals_) {
    const Node* node = arrival.node.Get();
    if (node == nullptr || node->IsDestroyed() || !done[arrival.nodeOnly ? 1 : 0].insert(node).second) continue;
    if (insideArrived(node, arrival.nodeOnly)) continue;
    bool active = node->ActiveInHierarchy();
    stack.push_back(node);
    while (!stack.empty()) {
      const Node* n = stack.back();
      stack.pop_back();
      for (const auto& component : n->Components()) {
        // Recorded even when the node is inactive: old entries have to go in either case, and only
        // active ones are put back.
        moved.insert(component.get());
        if (active && n->ActiveSelf()) arrived.push_back(component.get());
      }
      if (arrival.nodeOnly) continue;
      for (std::size_t i = n->ChildCount(); i-- > 0;) {
        const Node* child = n->Child(i);
        // An inactive child's components are not listed; its entries, if any, leave.
        if (child->ActiveSelf() || !active) {
          stack.push_back(child);
        } else {
          std::vector<const Node*> hidden{child};
          while (!hidden.empty()) {
            const Node* h = hidden.back();
            hidden.pop_back();
            for (const auto& component : h->Components()) moved.insert(component.get());
            for (std::size_t j = 0; j < h->ChildCount(); ++j) hidden.push_back(h->Child(j));
          }
        }
      }
    }
  }
  if (moved.empty()) return;
  // A whole tree laid out at once (a scene, a track) is placed faster by one walk.
  if (arrived.size() > kPlacedOneByOne) {
    Rebuild(scenes);
    return;
  }
  for (int channel = 0; channel < kChannels; ++channel) {
    auto& list = lists_[channel];
    // Must precede the insertions. It prevents double entries and also drops dead handles, which
    // the comparison below would dereference as null.
    std::erase_if(list, [&moved](const Handle<Component>& handle) {
      const Component* component = handle.Get();
      return component == nullptr || moved.contains(component);
    });
    for (Component* component : arrived) {
      if (!Wanted(*component, channel)) continue;
      // The search relies on the list already being in walk order, and each insertion keeps it so
      // for the next component.
      auto at = std::upper_bound(list.begin(), list.end(), component, [&scenes](const Component* c, const Handle<Component>& h) {
        return Before(*c, *h.Get(), scenes);
      });
      list.emplace(at, component);
    }
  }
}

// Inactive nodes are skipped with all their descendants, and entries are appended in the order
// met, so no sorting is needed.
void HookLists::Rebuild(const std::vector<Scene*>& scenes) {
  for (auto& list : lists_) list.clear();
  std::vector<const Node*> stack;
  for (Scene* scene : scenes) {
    for (Node* root : scene->Roots()) {
      stack.push_back(root);
      while (!stack.empty()) {
        const Node* node = stack.back();
        stack.pop_back();
        if (!node->ActiveSelf() || node->IsDestroyed()) continue;
        for (const auto& component : node->Components()) {
          for (int channel = 0; channel < kChannels; ++channel) {
            if (Wanted(*component, channel)) lists_[channel].emplace_back(component.get());
          }
        }
        // Pushed last to first, so the first child is popped next and its whole subtree is listed
        // before its siblings.
        for (std::size_t i = node->ChildCount(); i-- > 0;) stack.push_back(node->Child(i));
      }
    }
  }
}

// Erasing keeps the remaining entries in order, so departures need no comparisons and no scene
// list.
void HookLists::Compact() {
  for (int channel = 0; channel < kChannels; ++channel) {
    std::erase_if(lists_[channel], [channel](const Handle<Component>& handle) {
      const Component* component = handle.Get();
      return component == nullptr || !Wanted(*component, channel) || !component->GetNode()->ActiveInHierarchy();
    });
  }
}

// Returns positions instead of pointers, so a component destroyed by an earlier call in the pass
// reads as null through At. The positions hold only until the list next changes, so the caller
// keeps a pass open while using them.
std::vector<std::uint32_t> HookLists::Due(HookChannel channel) const {
  const auto& list = List(channel);
  std::vector<std::uint32_t> due;
  due.reserve(list.size());
  for (std::uint32_t i = 0; i < list.size(); ++i) {
    const Component* component = list[i].Get();
    if (component != nullptr && component->enabled_ && component->awoken_ && component->GetNode() != nullptr &&
        component->GetNode()->ActiveInHierarchy()) {
      due.push_back(i);
    }
  }
  return due;
}

}  // namespace engine
