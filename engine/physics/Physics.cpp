/*
 * Answers capsule overlap queries over the box colliders and passes collider changes on to the
 * table it owns. A query brings the table up to date, gathers candidates near the capsule's
 * bounds, and narrows them by bounds, layer and active state before the exact shape test.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/ColliderTable.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/core/ServiceSlot.h"

namespace engine {
namespace {

// The range test comes first because shifting a 32-bit value by a negative count or by 32 and more
// is undefined.
bool InMask(int layer, unsigned layerMask) { return layer >= 0 && layer < 32 && ((layerMask >> layer) & 1u) != 0; }

}  // namespace

Physics& Physics::Get() {
  if (auto* owner = ServiceSlot<Physics>::Attached()) return owner->Instance();
  // Never destroyed: colliders freed during static destruction still leave it.
  static Physics* physics = new Physics();
  return *physics;
}

Physics::Physics() : table_(std::make_unique<ColliderTable>()) {}
Physics::~Physics() = default;

std::size_t Physics::ColliderCount() const { return table_->Count(); }
void Physics::SetCellSize(float worldUnits) { table_->SetCellSize(worldUnits); }
void Physics::Add(BoxCollider* collider) { table_->Add(collider); }
void Physics::Remove(BoxCollider* collider) { table_->Remove(collider); }
void Physics::ShapeChanged() { table_->ShapeChanged(); }

std::vector<BoxCollider*> Physics::OverlapCapsule(const glm::vec3& point0, const glm::vec3& point1, float radius,
                                                  unsigned layerMask) {
  std::vector<BoxCollider*> found;
  // Written as a negation so that a NaN radius is refused along with negative ones; zero passes.
  if (!(radius >= 0.0f) || layerMask == 0) return found;
  Capsule capsule{point0, point1, radius};
  Aabb bounds = capsule.Bounds();
  table_->Sync();
  table_->ForEachNear(bounds, [&](const ColliderTable::Entry& entry) {
    BoxCollider* collider = entry.collider;
    if (!entry.bounds.Overlaps(bounds) || !InMask(collider->GetNode()->Layer(), layerMask)) return;
    // Disabled colliders can still be filed in the table, so they are dropped here.
    if (!collider->IsActiveAndEnabled() || !Overlaps(capsule, entry.box)) return;
    found.push_back(collider);
  });
  return found;
}

// Runs the whole query and builds its list; it does not stop at the first hit.
bool Physics::CheckCapsule(const glm::vec3& point0, const glm::vec3& point1, float radius, unsigned layerMask) {
  return !OverlapCapsule(point0, point1, radius, layerMask).empty();
}

void RegisterPhysicsComponents() { ComponentRegistry::Get().Register<BoxCollider>("BoxCollider"); }

}  // namespace engine
