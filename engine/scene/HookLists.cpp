/*
 * Keeps one list of component handles per hook and brings it up to date between passes. The two
 * marks decide how much work Refresh does: a changed order costs a full walk of the scenes, a
 * departure only a filtering of the lists. A pass asks Due for positions and reads each one back
 * through At, so positions must not shift while the pass counter is above zero.
 */
#include "engine/scene/HookLists.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {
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

// Looks only at the active flags from `subtree` downwards; an inactive ancestor above it goes
// unnoticed here. An inactive or destroyed node hides everything below it.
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
  // The marks stay set, so the first Refresh after the last pass still does the work.
  if (passes_ > 0) return;
  if (rebuild_) {
    Rebuild(scenes);
  } else if (compact_) {
    Compact();
  }
  // A rebuild starts from empty lists and applies the same test, so it settles a pending
  // compaction too.
  rebuild_ = compact_ = false;
}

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
        // Pushed last to first because the stack pops the newest: children A, B, C go in as C, B,
        // A, and A's whole subtree is listed before B.
        for (std::size_t i = node->ChildCount(); i-- > 0;) stack.push_back(node->Child(i));
      }
    }
  }
}

void HookLists::Compact() {
  for (int channel = 0; channel < kChannels; ++channel) {
    std::erase_if(lists_[channel], [channel](const Handle<Component>& handle) {
      const Component* component = handle.Get();
      // The walk prunes inactive branches on its way down, but here each entry stands alone, so
      // its whole chain of parents is checked.
      return component == nullptr || !Wanted(*component, channel) || !component->GetNode()->ActiveInHierarchy();
    });
  }
}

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
