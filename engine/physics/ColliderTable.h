#pragma once
// The physics world's table of colliders: each collider's world box as of its
// node's last transform change, filed in a uniform grid of world cells (a
// hash of cell coordinates to the colliders whose bounds reach the cell).
// Boxes that span very many cells, such as a floor, are kept in a list every
// query looks at.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/Shapes.h"

namespace engine {

class BoxCollider;

class ColliderTable {
public:
  struct Entry {
    BoxCollider* collider = nullptr;
    OrientedBox box;
    Aabb bounds;
    std::uint64_t version = 0;  // the node's world transform version the box was taken at
    bool placed = false;        // a finite box, filed in the grid or the large list
    bool large = false;
    glm::ivec3 cellMin{0}, cellMax{0};
    // Where the entry sits in each list it is filed in (cells in x, y, z
    // order, or the large list), so that taking it out never searches a list.
    std::vector<int> slots;
    std::uint64_t stamp = 0;  // the last query that visited it
  };

  /// Adds `collider` (its slot is set); does nothing when it is already in.
  void Add(BoxCollider* collider);
  void Remove(BoxCollider* collider);
  std::size_t Count() const { return entries_.size(); }

  void SetCellSize(float worldUnits);

  /// Brings the box and cells of every moved or reshaped collider up to date.
  void Sync();
  /// A collider's centre or size changed: the next Sync looks at every collider.
  void ShapeChanged() { shapeChanged_ = true; }

  /// Calls `visit(entry)` once for every entry whose cells meet `bounds` (a
  /// superset of those whose boxes do); Sync first.
  template <class Visit>
  void ForEachNear(const Aabb& bounds, Visit&& visit) {
    std::uint64_t stamp = ++queryStamp_;
    auto once = [&](int index) {
      Entry& entry = entries_[static_cast<std::size_t>(index)];
      if (entry.stamp == stamp) return;
      entry.stamp = stamp;
      visit(static_cast<const Entry&>(entry));
    };
    // Bounds with a NaN in them meet nothing.
    if (!(bounds.min.x <= bounds.max.x && bounds.min.y <= bounds.max.y && bounds.min.z <= bounds.max.z)) return;
    glm::ivec3 lo = CellOf(bounds.min), hi = CellOf(bounds.max);
    if (CellCount(lo, hi) > entries_.size()) {
      // A query wider than the table: looking at every entry is cheaper.
      for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].placed) once(static_cast<int>(i));
      }
      return;
    }
    for (int x = lo.x; x <= hi.x; ++x) {
      for (int y = lo.y; y <= hi.y; ++y) {
        for (int z = lo.z; z <= hi.z; ++z) {
          auto it = cells_.find(Key({x, y, z}));
          if (it == cells_.end()) continue;
          for (int index : it->second) once(index);
        }
      }
    }
    for (int index : large_) once(index);
  }

private:
  void Refresh(std::size_t index);
  void File(std::size_t index);
  void Unfile(std::size_t index);
  glm::ivec3 CellOf(const glm::vec3& point) const;
  static std::uint64_t Key(const glm::ivec3& cell);
  static std::uint64_t CellCount(const glm::ivec3& lo, const glm::ivec3& hi);

  float cellSize_ = 4.0f;
  std::vector<Entry> entries_;
  std::unordered_map<std::uint64_t, std::vector<int>> cells_;
  std::vector<int> large_;
  std::uint64_t queryStamp_ = 0;
  // Sync skips its walk while no node has moved and no shape changed since the last one.
  std::uint64_t syncedStamp_ = 0;
  bool shapeChanged_ = true;
};

}  // namespace engine
