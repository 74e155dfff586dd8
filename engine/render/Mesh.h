#pragma once
// Triangle meshes: the built-in primitives (cube, sphere, quad, plane) and
// meshes rebuilt every frame (UI batches, particles, trails).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Bounds.h"

namespace engine {

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 0.0f, -1.0f};
  glm::vec2 uv{0.0f};
  glm::vec4 color{1.0f};
};

/// What one instance of an instanced draw reads (see ShaderProgram's
/// instanced programs): the same values a single draw sets as uniforms.
struct InstanceData {
  glm::mat4 mvp{1.0f};
  /// The model matrix's upper 3 × 3, which turns the normals.
  glm::vec3 model[3]{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  glm::vec4 color{1.0f};
  glm::vec4 emission{0.0f};
};

class Mesh {
public:
  Mesh() = default;
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  /// The shared primitive "Cube" (1 unit), "Sphere" (diameter 1), "Quad"
  /// (1 × 1 in x-y, facing -z) or "Plane" (10 × 10 in x-z, facing +y); nullptr for other names.
  static std::shared_ptr<Mesh> Primitive(const std::string& name);

  std::string name;
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  /// Call after changing vertices or indices.
  void MarkChanged() { dirty_ = boundsDirty_ = true; }

  /// The box around every vertex, in the mesh's own space.
  const Bounds& LocalBounds() const;

  /// Draws `count` indices from `first` (all when count < 0) with the bound program. Needs a context.
  void Draw(int first = 0, int count = -1);
  /// Draws the whole mesh once per element of `instances` with the bound
  /// (instanced) program, as one draw call. Needs a context.
  void DrawInstanced(const std::vector<InstanceData>& instances);

private:
  void Upload();
  mutable Bounds bounds_;
  mutable bool boundsDirty_ = true;
  unsigned instanceVbo_ = 0;
  std::size_t instanceCapacity_ = 0;
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  unsigned generation_ = 0;
  std::size_t vboCapacity_ = 0, iboCapacity_ = 0;
  bool dirty_ = true;
};

}  // namespace engine
