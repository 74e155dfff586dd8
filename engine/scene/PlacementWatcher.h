#pragma once
// An observer of nodes' world placement, for structures that index nodes by
// where they are (a pool's parked objects) and must not look at every node to
// learn which ones moved. A node holds at most one watcher (Node::SetPlacementWatcher).
#include <cstdint>

namespace engine {

class PlacementWatcher {
public:
  /// The world placement of the node watched under `tag` may have changed:
  /// its own or an ancestor's local transform, or its chain of parents. Runs
  /// inside the change, so it only notes the tag; it must not touch the scene.
  virtual void PlacementChanged(std::uint32_t tag) = 0;

protected:
  ~PlacementWatcher() = default;
};

}  // namespace engine
