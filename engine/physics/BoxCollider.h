#pragma once
// A solid box for the overlap queries, in its node's space: `Center` and
// `Size` in the node's local units, turned, scaled and moved with the node's
// world transform, on the node's layer. It takes part while it is enabled and
// its node is active in the hierarchy.
#include <glm/vec3.hpp>

#include "engine/physics/Shapes.h"
#include "engine/scene/Properties.h"

namespace engine {

class BoxCollider : public DeclaredComponent<BoxCollider> {
public:
  BoxCollider() = default;
  BoxCollider(const BoxCollider& other);
  BoxCollider& operator=(const BoxCollider&) = delete;
  ~BoxCollider() override;

  /// The box's centre in the node's local space (local units).
  glm::vec3 Center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  /// The box's full size along the node's local axes (local units; the sign is ignored).
  glm::vec3 Size() const { return size_; }
  void SetSize(const glm::vec3& size);

  /// The box in world space now: centre and axes from the node's world
  /// transform, half sizes scaled by its world (lossy) scale. A node under a
  /// non-uniformly scaled, turned parent is treated as unskewed, as renderers
  /// and hit tests of the same node are.
  OrientedBox WorldBox() const;

  /// Reads "center" and "size" ([x, y, z]).
  /// center and size, [x, y, z] in the node's own units.
  static const Properties<BoxCollider>& Declared();
  void Awake() override;
  void OnDestroy() override;

private:
  friend class ColliderTable;
  glm::vec3 center_{0.0f};
  glm::vec3 size_{1.0f};
  /// The collider's place in the physics world's table; -1 while not in it.
  int slot_ = -1;
  /// Set when Center or Size change, so the world refreshes the box.
  bool shapeChanged_ = true;
};

}  // namespace engine
