/*
 * Keeps finite collider boxes filed under the grid cells they reach, so that entries can be added,
 * moved and removed without searching a list. Refresh is where a box is recomputed; Add, Sync and
 * SetCellSize go through it, and it calls Unfile and File when the cells change. The lists hold
 * indices into entries_, while each entry's slots hold its positions in those lists, so the two
 * must change together. Removal fills the gap with the last element, so neither the entries nor
 * the lists keep their order.
 */
#include "engine/physics/ColliderTable.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// Cell coordinates are kept within ±2^20 so that three of them pack into one
// 64-bit key; anything farther (4 million units at the default cell size)
// shares the border cells, which only makes the grid coarser out there.
constexpr int kCellLimit = (1 << 20) - 1;
// A box reaching more cells than this is looked at by every query instead.
constexpr std::uint64_t kLargeCells = 64;

bool Finite(const Aabb& box) {
  return std::isfinite(box.min.x) && std::isfinite(box.min.y) && std::isfinite(box.min.z) &&
         std::isfinite(box.max.x) && std::isfinite(box.max.y) && std::isfinite(box.max.z);
}

// The place within `entry`'s lists of its filing in `cell`.
std::size_t Ordinal(const ColliderTable::Entry& entry, const glm::ivec3& cell) {
  if (entry.large) return 0;
  // Counts cells in the order File visits them, z fastest and x slowest. For cells (0,0,0) to
  // (1,2,3) the span is (2,3,4), so cell (1,2,3) gives (1*3+2)*4+3 = 23, the last of 24.
  const glm::ivec3 span = entry.cellMax - entry.cellMin + 1;
  const glm::ivec3 at = cell - entry.cellMin;
  return static_cast<std::size_t>((at.x * span.y + at.y) * span.z + at.z);
}

}  // namespace

glm::ivec3 ColliderTable::CellOf(const glm::vec3& point) const {
  glm::ivec3 cell;
  for (int i = 0; i < 3; ++i) {
    // Floor, not truncation, keeps cells equally wide across zero: with a cell size of 4, -0.5
    // lands in cell -1 and 0.5 in cell 0.
    float c = std::floor(point[i] / cellSize_);
    cell[i] = c >= static_cast<float>(kCellLimit) ? kCellLimit
              : c > static_cast<float>(-kCellLimit) ? static_cast<int>(c)
                                                     : -kCellLimit;  // NaN too: never cast
  }
  return cell;
}

std::uint64_t ColliderTable::Key(const glm::ivec3& cell) {
  // Moves a coordinate from ±(2^20 - 1) to 1 … 2^21 - 1, so it is never negative and fits 21 bits;
  // the shifts by 42 and 21 then cannot overlap.
  auto part = [](int c) { return static_cast<std::uint64_t>(c + kCellLimit + 1); };
  return (part(cell.x) << 42) | (part(cell.y) << 21) | part(cell.z);
}

std::uint64_t ColliderTable::CellCount(const glm::ivec3& lo, const glm::ivec3& hi) {
  std::uint64_t count = 1;
  // Both ends count, so 2 to 4 makes 3 cells. With clamped coordinates each factor is below 2^21,
  // which keeps the product below 2^63.
  for (int i = 0; i < 3; ++i) count *= static_cast<std::uint64_t>(hi[i] - lo[i]) + 1;
  return count;
}

void ColliderTable::Add(BoxCollider* collider) {
  if (collider->slot_ >= 0) return;
  collider->slot_ = static_cast<int>(entries_.size());
  Entry entry;
  entry.collider = collider;
  entries_.push_back(entry);
  Refresh(entries_.size() - 1);
  shapeChanged_ = true;
}

void ColliderTable::Remove(BoxCollider* collider) {
  if (collider->slot_ < 0) return;
  auto index = static_cast<std::size_t>(collider->slot_);
  // Must run before the swap below, while `index` still means this entry in the lists. It may also
  // change the last entry's slots, which are read next.
  Unfile(index);
  std::size_t last = entries_.size() - 1;
  if (index != last) {
    // The last entry takes the freed slot; its cells learn the new number.
    Entry& moved = entries_[last];
    if (moved.placed) {
      if (moved.large) {
        large_[static_cast<std::size_t>(moved.slots[0])] = static_cast<int>(index);
      } else {
        // Follows the same x, y, z walk as File, so k picks the slot belonging to each cell.
        std::size_t k = 0;
        for (int x = moved.cellMin.x; x <= moved.cellMax.x; ++x)
          for (int y = moved.cellMin.y; y <= moved.cellMax.y; ++y)
            for (int z = moved.cellMin.z; z <= moved.cellMax.z; ++z, ++k)
              cells_[Key({x, y, z})][static_cast<std::size_t>(moved.slots[k])] = static_cast<int>(index);
      }
    }
    moved.collider->slot_ = static_cast<int>(index);
    entries_[index] = moved;
  }
  entries_.pop_back();
  collider->slot_ = -1;
}

void ColliderTable::SetCellSize(float worldUnits) {
  if (!(worldUnits > 0.0f) || !std::isfinite(worldUnits)) return;
  cells_.clear();
  large_.clear();
  cellSize_ = worldUnits;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // The lists were just emptied, so the old slots no longer lead anywhere. Clearing this makes
    // Unfile skip them, and makes Refresh file a finite box even if its cells come out the same.
    entries_[i].placed = false;
    Refresh(i);
  }
}

void ColliderTable::Sync() {
  std::uint64_t latest = Node::LatestTransformStamp();
  if (latest == syncedStamp_ && !shapeChanged_) return;
  syncedStamp_ = latest;
  shapeChanged_ = false;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    const Node* node = entry.collider->GetNode();
    if (entry.collider->shapeChanged_ || (node != nullptr && node->WorldTransformVersion() != entry.version)) {
      Refresh(i);
    }
  }
}

void ColliderTable::Refresh(std::size_t index) {
  Entry& entry = entries_[index];
  BoxCollider* collider = entry.collider;
  const Node* node = collider->GetNode();
  entry.version = node != nullptr ? node->WorldTransformVersion() : 0;
  collider->shapeChanged_ = false;
  entry.box = collider->WorldBox();
  Aabb bounds = entry.box.Bounds();
  // Widened by a hair so that rounding in the bounds never hides a box the
  // exact test would find touching.
  glm::vec3 pad = (glm::abs(bounds.min) + glm::abs(bounds.max)) * 1e-6f + glm::vec3(1e-6f);
  bounds = {bounds.min - pad, bounds.max + pad};
  bool placed = Finite(bounds);
  glm::ivec3 lo = placed ? CellOf(bounds.min) : glm::ivec3(0), hi = placed ? CellOf(bounds.max) : glm::ivec3(0);
  // Exactly 64 cells, such as 4 by 4 by 4, still go into the grid; 5 by 4 by 4 makes 80 and goes
  // to the large list.
  bool large = placed && CellCount(lo, hi) > kLargeCells;
  entry.bounds = bounds;
  // A move within the same cells ends here: box and bounds are already new and the lists stay
  // valid.
  if (placed == entry.placed && large == entry.large && lo == entry.cellMin && hi == entry.cellMax) return;
  // Needs the old cell range and slots, so it comes before they are overwritten.
  Unfile(index);
  entry.placed = placed;
  entry.large = large;
  entry.cellMin = lo;
  entry.cellMax = hi;
  File(index);
}

void ColliderTable::File(std::size_t index) {
  Entry& entry = entries_[index];
  entry.slots.clear();
  if (!entry.placed) return;
  auto file = [&entry, index](std::vector<int>& list) {
    entry.slots.push_back(static_cast<int>(list.size()));
    list.push_back(static_cast<int>(index));
  };
  if (entry.large) {
    file(large_);
    return;
  }
  for (int x = entry.cellMin.x; x <= entry.cellMax.x; ++x)
    for (int y = entry.cellMin.y; y <= entry.cellMax.y; ++y)
      for (int z = entry.cellMin.z; z <= entry.cellMax.z; ++z) file(cells_[Key({x, y, z})]);
}

void ColliderTable::Unfile(std::size_t index) {
  Entry& entry = entries_[index];
  if (!entry.placed) return;
  // The last of the list takes the freed place and learns it.
  auto unfile = [this, index](std::vector<int>& list, std::size_t at, const glm::ivec3& cell) {
    const int last = list.back();
    list[at] = last;
    list.pop_back();
    // If the entry was itself the last, nothing moved. Otherwise, taking place 0 from [7, 3, 9]
    // leaves [9, 3], and entry 9's slot for this cell becomes 0.
    if (last != static_cast<int>(index)) {
      Entry& other = entries_[static_cast<std::size_t>(last)];
      other.slots[Ordinal(other, cell)] = static_cast<int>(at);
    }
  };
  if (entry.large) {
    unfile(large_, static_cast<std::size_t>(entry.slots[0]), glm::ivec3(0));
  } else {
    std::size_t k = 0;
    for (int x = entry.cellMin.x; x <= entry.cellMax.x; ++x)
      for (int y = entry.cellMin.y; y <= entry.cellMax.y; ++y)
        for (int z = entry.cellMin.z; z <= entry.cellMax.z; ++z, ++k)
          unfile(cells_[Key({x, y, z})], static_cast<std::size_t>(entry.slots[k]), {x, y, z});
  }
  entry.slots.clear();
}

}  // namespace engine
