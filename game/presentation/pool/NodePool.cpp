/*
 * Hands out parked scene nodes without scanning the whole pool. A node's move reaches
 * PlacementChanged, which only queues its index; the next Take measures the queued nodes, updates
 * one free bit per entry and returns the lowest entry whose bit is set. Take leaves that bit set,
 * so the caller must move the node away before the next request or it gets the same one again.
 */
#include "presentation/pool/NodePool.h"

#include <bit>

#include <glm/geometric.hpp>

#include "core/Common.h"
#include "engine/scene/World.h"

NodePool::NodePool(float freeBound, std::size_t room) : freeBound_(freeBound) {
  entries_.reserve(room);
  moved_.reserve(room);
}

NodePool::~NodePool() { Unwatch(); }

void NodePool::Unwatch() {
  for (const engine::Handle<engine::Node>& handle : entries_) {
    // Another watcher may have replaced this pool on the node, and that one must stay.
    if (engine::Node* node = handle.Get(); node != nullptr && node->GetPlacementWatcher() == this) {
      node->SetPlacementWatcher(nullptr);
    }
  }
}

void NodePool::PlacementChanged(std::uint32_t index) {
  if (index >= queued_.size() || queued_[index]) return;
  queued_[index] = true;
  moved_.push_back(index);  // never grows past entries_.size(): Add reserved the room
}

// Entry 70 is bit 6 of word 1. Freeing can lower firstFreeWord_ to that word, while clearing
// leaves it for Take to advance.
void NodePool::SetFree(std::uint32_t index, bool free) {
  const std::size_t word = index / kWordBits;
  const Word bit = Word{1} << (index % kWordBits);
  if (free) {
    free_[word] |= bit;
    if (word < firstFreeWord_) firstFreeWord_ = word;
  } else {
    free_[word] &= ~bit;
  }
}

void NodePool::Recheck(std::uint32_t index) {
  engine::Node* node = entries_[index].Get();
  if (node == nullptr) {
    SetFree(index, false);
    return;
  }
  node->WorldMatrix();  // re-arms the watch: the next move is told again
  const glm::vec3 offset = node->Position() - Common::HidePos;
  // Both sides are squared, so a bound of 4 means 2 units, edge included.
  SetFree(index, glm::dot(offset, offset) <= freeBound_);
}

engine::Node* NodePool::Take() {
  for (std::size_t i = 0; i < moved_.size(); ++i) {
    const std::uint32_t index = moved_[i];
    // Unmarked before the recheck re-arms the watch, or later moves would be ignored as already
    // queued.
    queued_[index] = false;
    Recheck(index);
  }
  moved_.clear();
  for (; firstFreeWord_ < free_.size(); ++firstFreeWord_) {
    Word& word = free_[firstFreeWord_];
    while (word != 0) {
      const std::size_t index = firstFreeWord_ * kWordBits + static_cast<std::size_t>(std::countr_zero(word));
      if (engine::Node* node = entries_[index].Get()) return node;
      word &= word - 1;  // destroyed elsewhere: never free again
    }
  }
  return nullptr;
}

void NodePool::Add(engine::Node* node) {
  const auto index = static_cast<std::uint32_t>(entries_.size());
  entries_.emplace_back(node);
  queued_.push_back(false);
  // The 65th entry needs a second word, since 64 < 65.
  if (free_.size() * kWordBits < entries_.size()) free_.push_back(0);
  if (moved_.capacity() < entries_.size()) moved_.reserve(entries_.capacity());
  node->SetPlacementWatcher(this, index);
  PlacementChanged(index);  // where it stands is read on the next request
}

void NodePool::DestroyAll() {
  Unwatch();
  // Newest first: siblings made in order leave their parent from its end.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (engine::Node* node = it->Get()) engine::World::Get().Destroy(node);
  }
  entries_.clear();
  free_.clear();
  firstFreeWord_ = 0;
  moved_.clear();
  queued_.clear();
}

// Survivors are added anew because dropping an entry shifts the later indexes: with entry 1 of
// three gone, entry 2 becomes 1, and its watcher must report the new number.
void NodePool::DropDestroyed() {
  std::vector<engine::Handle<engine::Node>> alive;
  alive.reserve(entries_.capacity());
  for (const engine::Handle<engine::Node>& handle : entries_) {
    if (handle) alive.push_back(handle);
  }
  entries_.clear();
  free_.clear();
  firstFreeWord_ = 0;
  moved_.clear();
  queued_.clear();
  for (const engine::Handle<engine::Node>& handle : alive) Add(handle.Get());
}

std::size_t NodePool::AliveCount() const {
  std::size_t alive = 0;
  for (const engine::Handle<engine::Node>& handle : entries_) alive += handle ? 1 : 0;
  return alive;
}
