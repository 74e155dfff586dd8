/*
 * Holds a box in its node's local units and works out its world-space form on request. Awake
 * enters it in the physics world, and both OnDestroy and the destructor take it out; whichever
 * comes second finds slot_ at -1 and changes nothing. SetCenter and SetSize only raise flags,
 * which the next query acts on.
 */
#include "engine/physics/BoxCollider.h"

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/physics/Physics.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {
// Leaves `out` as it was unless the entry is an array of exactly three, so a missing key keeps the
// current value.
void ReadVec3(const nlohmann::json& properties, const char* key, glm::vec3& out) {
  auto it = properties.find(key);
  if (it != properties.end() && it->is_array() && it->size() == 3) {
    out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
  }
}
}  // namespace

// A copy (an instantiated prefab) has the same box but is not yet in the world.
BoxCollider::BoxCollider(const BoxCollider& other)
    : DeclaredComponent<BoxCollider>(other), center_(other.center_), size_(other.size_) {}

BoxCollider::~BoxCollider() { Physics::Get().Remove(this); }

void BoxCollider::SetCenter(const glm::vec3& center) {
  center_ = center;
  shapeChanged_ = true;
  // Outside the table the collider's own flag is enough, because Add takes the box afresh.
  if (slot_ >= 0) Physics::Get().ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& size) {
  size_ = size;
  shapeChanged_ = true;
  if (slot_ >= 0) Physics::Get().ShapeChanged();
}

OrientedBox BoxCollider::WorldBox() const {
  OrientedBox box;
  const Node* node = GetNode();
  if (node == nullptr) {
    box.center = center_;
    box.halfExtents = glm::abs(size_) * 0.5f;
    return box;
  }
  box.center = node->TransformPoint(center_);
  // mat3_cast expects a unit quaternion; any other length would distort axes that the overlap
  // tests take as unit vectors.
  box.axes = glm::mat3_cast(glm::normalize(node->Rotation()));
  // abs keeps the half extents non-negative under a mirroring scale: size 2 at scale -3 gives 3.
  box.halfExtents = glm::abs(size_ * node->LossyScale()) * 0.5f;
  return box;
}

const Properties<BoxCollider>& BoxCollider::Declared() {
  static const Properties<BoxCollider> properties = [] {
    Properties<BoxCollider> p;
    for (const auto& field : {std::pair{"center", &BoxCollider::center_}, std::pair{"size", &BoxCollider::size_}}) {
      // Named, not bound: not every compiler lets a lambda capture a structured binding.
      const char* key = field.first;
      auto member = field.second;
      p.Add(
          [key, member](BoxCollider& box, const nlohmann::json& entry) {
            ReadVec3(entry, key, box.*member);
            box.shapeChanged_ = true;
          },
          [member](BoxCollider& to, const BoxCollider& from) { to.*member = from.*member; });
    }
    return p;
  }();
  return properties;
}

void BoxCollider::Awake() { Physics::Get().Add(this); }

void BoxCollider::OnDestroy() { Physics::Get().Remove(this); }

}  // namespace engine
