#pragma once
// The nodes of one pooled kind, in the order they were made, with the ones
// parked at Common::HidePos kept as a free list. A node is free exactly while
// its world position lies within the pool's bound of the hide position; the
// pool learns of moves from the nodes themselves (a placement watcher), so a
// request looks only at the nodes that moved since the last one instead of
// scanning them all.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/Node.h"

class NodePool final : private engine::PlacementWatcher {
public:
  /// `freeBound`: the largest squared distance from the hide position that
  /// counts as free; `room`: the initial capacity.
  NodePool(float freeBound, std::size_t room);
  /// Stops watching the nodes still alive; they stay in the scene.
  ~NodePool();
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  /// The first free node in the order the nodes were added, unchanged; nullptr when none is free.
  engine::Node* Take();
  /// Appends a node, which from now on counts as free whenever it is parked.
  void Add(engine::Node* node);
  /// Destroys every node at once and empties the pool.
  void DestroyAll();
  /// Removes the entries whose node has been destroyed, keeping the others' order.
  void DropDestroyed();
  bool Empty() const { return entries_.empty(); }
  /// The nodes still alive.
  std::size_t AliveCount() const;

private:
  using Word = std::uint64_t;
  static constexpr std::size_t kWordBits = 64;

  void PlacementChanged(std::uint32_t index) override;
  // Reads the node's placement (re-arming its watch) and files it as free or not.
  void Recheck(std::uint32_t index);
  void SetFree(std::uint32_t index, bool free);
  void Unwatch();

  float freeBound_;
  std::vector<engine::Handle<engine::Node>> entries_;
  // One bit per entry: parked when last looked at and not moved since.
  std::vector<Word> free_;
  // No word before this one has a bit set.
  std::size_t firstFreeWord_ = 0;
  // Entries that moved since the last request, each once (queued_ marks them).
  std::vector<std::uint32_t> moved_;
  std::vector<bool> queued_;
};
