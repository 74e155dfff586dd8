#pragma once
// The components the frame loop calls each frame, one list per hook, so that
// a frame calls them without walking the scenes. Each list keeps the order of
// a walk of the loaded scenes (keep-alive scene first, roots in order, a node
// before its children, a node's components in order) and holds only awoken,
// living components on nodes active in the hierarchy. Adding to or moving in
// the active hierarchy takes the components of the subtree that arrived out of
// the lists and puts them back at their places in walk order before the next
// call, so the cost follows the subtree, not the scenes; leaving it (destroy,
// deactivate, started, a default hook found) only drops entries. A list never
// changes while a pass over it runs.
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Node;
class Scene;

enum class HookChannel { Start, Update, LateUpdate, FixedUpdate };

class HookLists {
public:
  /// Everything may have changed: the next refresh walks every scene.
  void MarkOrderChanged() { rebuild_ = true; }
  /// `subtree` was activated or moved to another parent, scene or sibling
  /// place; with `nodeOnly`, only components of that node itself woke.
  void MarkArrived(const Node& subtree, bool nodeOnly = false);
  /// A component or node left the active hierarchy, or stopped needing a hook.
  void MarkLeft() { compact_ = true; }
  /// Whether `subtree` (its nodes active themselves) holds a component that a
  /// list would take: awoken and living, and not started or with a hook not
  /// yet found to be a default.
  static bool HoldsListed(const Node& subtree);

  /// Brings the lists up to date with `scenes` (in walk order). Does nothing
  /// while a pass runs: a pass called from inside another uses the lists as they are.
  void Refresh(const std::vector<Scene*>& scenes);

  /// Opens a pass: the lists stay as they are until every pass has ended.
  void BeginPass() { ++passes_; }
  void EndPass() { --passes_; }

  /// Positions in `channel`'s list of the components that are enabled,
  /// awoken, living and active in the hierarchy now: the pass calls these.
  std::vector<std::uint32_t> Due(HookChannel channel) const;
  /// The component at `index` of `channel`'s list, nullptr once destroyed.
  Component* At(HookChannel channel, std::uint32_t index) const { return List(channel)[index].Get(); }
  std::size_t Size(HookChannel channel) const { return List(channel).size(); }

private:
  static constexpr int kChannels = 4;
  // Beyond this many arrived components (or arrivals) a refresh walks the
  // scenes instead: a whole tree laid out at once is placed faster that way.
  static constexpr std::size_t kPlacedOneByOne = 256;
  static constexpr std::size_t kArrivalsOneByOne = 2048;
  const std::vector<Handle<Component>>& List(HookChannel channel) const { return lists_[static_cast<int>(channel)]; }
  static bool Wanted(const Component& component, int channel);
  void Rebuild(const std::vector<Scene*>& scenes);
  void Compact();
  void PlaceArrivals(const std::vector<Scene*>& scenes);
  /// Whether `a` comes before `b` in a walk of `scenes`.
  static bool Before(const Component& a, const Component& b, const std::vector<Scene*>& scenes);

  struct Arrival {
    Handle<Node> node;
    bool nodeOnly;
  };
  std::vector<Arrival> arrivals_;

  std::vector<Handle<Component>> lists_[kChannels];
  bool rebuild_ = true;
  bool compact_ = false;
  int passes_ = 0;
};

}  // namespace engine
