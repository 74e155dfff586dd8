/*
 * Builds the shared primitives and moves meshes from their CPU vectors to the GPU when they are
 * drawn. Draw and DrawInstanced both go through Upload, which makes the GL objects if the present
 * context has none and sends the data only while the mesh is marked dirty. Code that edits
 * vertices or indices has to call MarkChanged, or the old picture and the old bounds stay in use.
 * Handles are tied to the generation number of Graphics, so a mesh can outlive a context and be
 * uploaded again in the next one.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <cstddef>

#include <glm/gtc/constants.hpp>

#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"

namespace engine {
namespace {

// The corners go round the edge, and the triangles a-b-c and a-c-d share the diagonal. Indices
// start at the present vertex count, so a second quad in the same mesh adds 4, 5, 6, 4, 6, 7.
void AddQuad(Mesh& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal) {
  auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  mesh.vertices.push_back({a, normal, {0, 0}});
  mesh.vertices.push_back({b, normal, {1, 0}});
  mesh.vertices.push_back({c, normal, {1, 1}});
  mesh.vertices.push_back({d, normal, {0, 1}});
  mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

std::shared_ptr<Mesh> MakeCube() {
  auto mesh = std::make_shared<Mesh>();
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      glm::vec3 n(0.0f);
      n[axis] = sign;
      glm::vec3 u(0.0f), v(0.0f);
      u[(axis + 1) % 3] = h;
      v[(axis + 2) % 3] = h;
      // For axis 0 and sign 1 the normal is +x, u lies along y and v along z, so the first corner
      // is (0.5, -0.5, -0.5). Faces share no vertices, which gives 24 in all and keeps each normal
      // flat.
      glm::vec3 c = n * h;
      AddQuad(*mesh, c - u - v, c + u - v, c + u + v, c - u + v, n);
    }
  }
  return mesh;
}

std::shared_ptr<Mesh> MakeSphere() {
  auto mesh = std::make_shared<Mesh>();
  const int rings = 16, segments = 24;
  // Both loops run one step past the count, giving 17 × 25 = 425 vertices. The last column repeats
  // the first one's positions with a texture coordinate of 1 instead of 0, so the texture closes
  // without running backwards.
  for (int r = 0; r <= rings; ++r) {
    float phi = glm::pi<float>() * static_cast<float>(r) / rings;
    for (int s = 0; s <= segments; ++s) {
      float theta = glm::two_pi<float>() * static_cast<float>(s) / segments;
      glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
      mesh->vertices.push_back({n * 0.5f, n, {static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / rings}});
    }
  }
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      // A row holds 25 vertices, so b lies one ring below a: ring 1, segment 2 gives a = 27 and b
      // = 52.
      std::uint32_t a = r * (segments + 1) + s, b = a + segments + 1;
      mesh->indices.insert(mesh->indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  }
  return mesh;
}

}  // namespace

Mesh::~Mesh() {
  // Handles may be deleted only in the context that made them. In a later context the same number
  // can name another object, so old ones are just dropped.
  if (vao_ != 0 && generation_ == Graphics::Get().Generation() && Graphics::Get().IsOpen()) {
    gl::DeleteVertexArrays(1, &vao_);
    gl::DeleteBuffers(1, &vbo_);
    gl::DeleteBuffers(1, &ibo_);
    if (instanceVbo_ != 0) gl::DeleteBuffers(1, &instanceVbo_);
  }
}

std::shared_ptr<Mesh> Mesh::Primitive(const std::string& name) {
  static std::shared_ptr<Mesh> cube, sphere, quad, plane;
  std::shared_ptr<Mesh>* slot = name == "Cube"     ? &cube
                                : name == "Sphere" ? &sphere
                                : name == "Quad"   ? &quad
                                : name == "Plane"  ? &plane
                                                   : nullptr;
  if (slot == nullptr) return nullptr;
  // Built on the first request and shared from then on, so editing a returned primitive changes it
  // for all its holders.
  if (!*slot) {
    if (name == "Cube") {
      *slot = MakeCube();
    } else if (name == "Sphere") {
      *slot = MakeSphere();
    } else if (name == "Quad") {
      *slot = std::make_shared<Mesh>();
      AddQuad(**slot, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
    } else {
      *slot = std::make_shared<Mesh>();
      AddQuad(**slot, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
    }
    (*slot)->name = name;
  }
  return *slot;
}

void Mesh::Upload() {
  Graphics& graphics = Graphics::Get();
  if (vao_ == 0 || generation_ != graphics.Generation()) {
    gl::GenVertexArrays(1, &vao_);
    gl::GenBuffers(1, &vbo_);
    gl::GenBuffers(1, &ibo_);
    generation_ = graphics.Generation();
    // Zero capacities and the dirty flag make the code below allocate and fill the new buffers.
    // The instance buffer of the old context is forgotten, and DrawInstanced makes another when it
    // needs one.
    vboCapacity_ = iboCapacity_ = 0;
    instanceVbo_ = 0;
    instanceCapacity_ = 0;
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array remembers this binding and the attribute sources, so later draws need to
    // bind only the array.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    auto stride = static_cast<GLsizei>(sizeof(Vertex));
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    gl::EnableVertexAttribArray(3);
    gl::VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    dirty_ = true;
  }
  // Bound even when nothing has changed, because the draw calls that follow read from it.
  gl::BindVertexArray(vao_);
  if (!dirty_) return;
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  std::size_t vbytes = vertices.size() * sizeof(Vertex), ibytes = indices.size() * sizeof(std::uint32_t);
  // Streamed meshes grow their buffers and then reuse them frame after frame.
  if (vbytes > vboCapacity_) {
    // Twice the need is reserved: 1000 bytes of vertices get 2000, and only a mesh beyond that
    // allocates again.
    vboCapacity_ = vbytes * 2;
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_DYNAMIC_DRAW);
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), vertices.data());
  if (ibytes > iboCapacity_) {
    iboCapacity_ = ibytes * 2;
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboCapacity_), nullptr, GL_DYNAMIC_DRAW);
  }
  gl::BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), indices.data());
  dirty_ = false;
}

const Bounds& Mesh::LocalBounds() const {
  if (boundsDirty_) {
    bounds_ = Bounds();
    for (const Vertex& vertex : vertices) bounds_.Encapsulate(vertex.position);
    boundsDirty_ = false;
  }
  return bounds_;
}

void Mesh::DrawInstanced(const std::vector<InstanceData>& instances) {
  Graphics& graphics = Graphics::Get();
  if (!graphics.IsOpen() || indices.empty() || instances.empty()) return;
  // Upload leaves the vertex array bound, so the instance attributes set below are recorded in it
  // beside the vertex attributes 0 to 3.
  Upload();
  if (instanceVbo_ == 0) gl::GenBuffers(1, &instanceVbo_);
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  std::size_t bytes = instances.size() * sizeof(InstanceData);
  if (bytes > instanceCapacity_) {
    instanceCapacity_ = bytes * 2;
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
  // Locations 4–7 the MVP matrix's columns, 8–10 the model's 3 × 3, 11 colour, 12 emission.
  auto stride = static_cast<GLsizei>(sizeof(InstanceData));
  auto attribute = [stride](GLuint location, GLint size, std::size_t offset) {
    gl::EnableVertexAttribArray(location);
    gl::VertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    gl::VertexAttribDivisor(location, 1);
  };
  // A matrix takes one location per column: column 2 of mvp goes to location 6 and starts 32 bytes
  // into the matrix. The divisor of 1 moves each attribute on once per instance instead of once
  // per vertex.
  for (GLuint column = 0; column < 4; ++column) attribute(4 + column, 4, offsetof(InstanceData, mvp) + column * sizeof(glm::vec4));
  for (GLuint column = 0; column < 3; ++column) attribute(8 + column, 3, offsetof(InstanceData, model) + column * sizeof(glm::vec3));
  attribute(11, 4, offsetof(InstanceData, color));
  attribute(12, 4, offsetof(InstanceData, emission));
  gl::DrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(instances.size()));
  // Single draws of this mesh read no instance data.
  for (GLuint location = 4; location <= 12; ++location) gl::DisableVertexAttribArray(location);
  graphics.CountDrawCall();
}

void Mesh::Draw(int first, int count) {
  Graphics& graphics = Graphics::Get();
  if (!graphics.IsOpen() || indices.empty()) return;
  Upload();
  // With 36 indices, first = 6 and count = -1 draw the remaining 30, starting 24 bytes into the
  // index buffer. A first at or past the end leaves nothing to draw.
  if (count < 0) count = static_cast<int>(indices.size()) - first;
  if (count <= 0) return;
  gl::DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::size_t>(first) * sizeof(std::uint32_t)));
  graphics.CountDrawCall();
}

}  // namespace engine
