#pragma once
// Overlap queries against the box colliders of the loaded scenes. Colliders
// join when they awake and leave when destroyed; a query sees every collider
// where its node is at that moment (a moved node is picked up by the query
// itself) and skips colliders that are disabled, on inactive nodes or on
// layers outside the query's mask.
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class BoxCollider;
class ColliderTable;

class Services;

class Physics {
public:
  static Physics& Get();

  /// True when a collider on a layer in `layerMask` (bit n = layer n)
  /// overlaps or touches the capsule of `radius` world units around the
  /// segment from `point0` to `point1` (world space).
  bool CheckCapsule(const glm::vec3& point0, const glm::vec3& point1, float radius, unsigned layerMask);
  /// Every such collider, in no particular order.
  std::vector<BoxCollider*> OverlapCapsule(const glm::vec3& point0, const glm::vec3& point1, float radius,
                                           unsigned layerMask);

  /// Colliders in the world (active or not).
  std::size_t ColliderCount() const;
  /// The side of a cell of the world grid that keeps a query to the
  /// colliders near it, in world units (4 by default: about a block and its
  /// gap); changing it re-files every collider.
  void SetCellSize(float worldUnits);

  // --- used by BoxCollider ------------------------------------------------
  void Add(BoxCollider* collider);
  void Remove(BoxCollider* collider);
  void ShapeChanged();

private:
  // Owned by the app's services, which build and tear it down in their order.
  friend class Services;
  Physics();
  ~Physics();
  std::unique_ptr<ColliderTable> table_;
};

/// Registers BoxCollider with the component registry (prefab type "BoxCollider").
void RegisterPhysicsComponents();

}  // namespace engine
