#pragma once
// The triangles of one frame's UI, in canvas space, grouped into runs that
// share a texture and a clipping rectangle so that a screen of many elements
// takes a few draw calls. Triangles are drawn in the order they were added
// wherever they overlap: one joins an earlier run of its texture and clip only
// when nothing added after that run lies under it (with batching off, only the
// last run). Triangles of alpha 0 are left out: blending them changes nothing.
#include <memory>
#include <optional>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

class UiBatch {
public:
  struct Run {
    std::shared_ptr<Texture> texture;
    std::optional<glm::vec4> clip;
    /// The run's place in the mesh's indices (set when drawn).
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    /// Canvas-space box around the run's triangles: (min x, min y, max x, max y).
    glm::vec4 area{0.0f};
    /// Boxes around the run's triangles, one per stretch added in a row (a
    /// text's glyphs share one), for finding what lies under a new triangle.
    std::vector<glm::vec4> pieces;
    std::vector<std::uint32_t> indices;
  };

  /// Clipping for what is added next: a canvas-space rectangle (x, y, w, h) or none.
  void SetClip(std::optional<glm::vec4> clip) { clip_ = clip; }
  /// A quad from local corners (bottom-left, bottom-right, top-right, top-left) mapped by `matrix`.
  void AddQuad(const std::shared_ptr<Texture>& texture, const glm::mat4& matrix, const glm::vec2 corners[4],
               const glm::vec2 uvs[4], const Color& color);
  /// A triangle fan around local point `centre` through `rim` (in order), with matching texture coordinates.
  void AddFan(const std::shared_ptr<Texture>& texture, const glm::mat4& matrix, glm::vec2 centre, glm::vec2 centreUv,
              const std::vector<glm::vec2>& rim, const std::vector<glm::vec2>& rimUvs, const Color& color);

  void Clear();
  /// A signature of the triangles, their textures and their clipping, in
  /// draw order: equal signatures draw the same picture.
  std::uint64_t Signature() const;
  /// Keeps a copy of the triangles as they are now, for ChangedArea.
  void KeepDrawn();
  /// The canvas-space box (min x, min y, max x, max y) around every triangle
  /// that differs from the copy KeepDrawn kept, where it was and where it is;
  /// empty when the triangles' textures, clipping or order differ (or no copy
  /// was kept), so that only a whole redraw is right. A zero-size box at the
  /// origin when nothing differs.
  std::optional<glm::vec4> ChangedArea() const;
  const std::vector<Run>& Runs() const { return runs_; }
  Mesh& GetMesh() { return mesh_; }
  std::size_t VertexCount() const { return mesh_.vertices.size(); }

  /// Draws every run into the bound target, whose size in pixels is `target`,
  /// for a canvas of `canvasSize` design pixels. Needs a GL context.
  void Draw(glm::vec2 canvasSize, glm::ivec2 target);

private:
  Run& RunFor(const std::shared_ptr<Texture>& texture, const glm::vec4& area);
  std::uint64_t StructureSignature() const;
  Mesh mesh_;
  std::vector<Run> runs_;
  // The triangles of the last KeepDrawn.
  std::vector<Vertex> drawnVertices_;
  std::uint64_t drawnStructure_ = 0;
  bool kept_ = false;
  std::optional<glm::vec4> clip_;
  // The run that took the last triangles, so that the next ones extend its last piece.
  std::size_t lastRun_ = 0;
};

}  // namespace engine
