/*
 * Collects UI triangles into one shared vertex array and into runs, each with its own index list,
 * then draws each run with one call. Adding a shape appends its transformed vertices, finds the
 * run it may join without changing what overlaps what, and appends indices there. Drawing joins
 * the runs' indices into the mesh. For partial redraws, the vertices and a structure hash of a
 * drawn frame are kept and compared with the current ones; clearing the batch leaves that copy
 * alone, so the next frame can be compared with it.
 */
#include "engine/ui/UiBatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"
#include "engine/render/Shader.h"
#include "engine/scene/PictureChanges.h"

namespace engine {

namespace {
// The runs' textures, clipping and triangles, in drawing order.
template <class Runs>
void HashRuns(PictureHash& hash, const Runs& runs) {
  for (const auto& run : runs) {
    // Textures are told apart by address, so new contents in the same texture object do not change
    // the hash.
    hash.Add(run.texture.get());
    hash.Add(run.clip.has_value());
    if (run.clip) hash.Add(*run.clip);
    hash.AddBytes(run.indices.data(), run.indices.size() * sizeof(std::uint32_t));
  }
}
}  // namespace

std::uint64_t UiBatch::Signature() const {
  PictureHash hash;
  hash.AddBytes(mesh_.vertices.data(), mesh_.vertices.size() * sizeof(Vertex));
  HashRuns(hash, runs_);
  return hash.Value();
}

// Takes only the number of vertices, not their contents: triangles that moved or changed colour
// keep the same value, and ChangedArea can then compare them one by one.
std::uint64_t UiBatch::StructureSignature() const {
  PictureHash hash;
  hash.Add(mesh_.vertices.size());
  HashRuns(hash, runs_);
  return hash.Value();
}

void UiBatch::KeepDrawn() {
  drawnVertices_ = mesh_.vertices;
  drawnStructure_ = StructureSignature();
  kept_ = true;
}

std::optional<glm::vec4> UiBatch::ChangedArea() const {
  // Equal vertex counts and equal indices are what allow one index to be used in both arrays
  // below.
  if (!kept_ || drawnVertices_.size() != mesh_.vertices.size() || drawnStructure_ != StructureSignature()) {
    return std::nullopt;
  }
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  auto same = [](const Vertex& a, const Vertex& b) { return std::memcmp(&a, &b, sizeof(Vertex)) == 0; };
  for (const Run& run : runs_) {
    for (std::size_t i = 0; i + 2 < run.indices.size(); i += 3) {
      const std::uint32_t* t = &run.indices[i];
      const std::vector<Vertex>& now = mesh_.vertices;
      if (same(now[t[0]], drawnVertices_[t[0]]) && same(now[t[1]], drawnVertices_[t[1]]) &&
          same(now[t[2]], drawnVertices_[t[2]])) {
        continue;
      }
      for (int k = 0; k < 3; ++k) {
        // Both the old and the new place count, since the old one must be painted over: a quad
        // moving from x 0..10 to 5..15 gives 0..15.
        for (const std::vector<Vertex>* side : {&now, &drawnVertices_}) {
          const glm::vec2 p((*side)[t[k]].position);
          lo = glm::min(lo, p);
          hi = glm::max(hi, p);
        }
      }
    }
  }
  // The bounds still have their inverted starting values, so no triangle differed.
  if (lo.x > hi.x) return glm::vec4(0.0f);
  return glm::vec4(lo, hi);
}

void UiBatch::Clear() {
  mesh_.vertices.clear();
  mesh_.indices.clear();
  runs_.clear();
  clip_.reset();
  lastRun_ = static_cast<std::size_t>(-1);
}

namespace {
// Design pixels around a run's box that still count as overlapping, so that
// triangles meeting at an edge keep their order.
constexpr float kOverlapMargin = 1.0f;

// Touching boxes count too: one ending at x 10 overlaps one starting at 11, but not one starting
// at 11.5.
bool Overlaps(const glm::vec4& a, const glm::vec4& b) {
  return a.x <= b.z + kOverlapMargin && b.x <= a.z + kOverlapMargin && a.y <= b.w + kOverlapMargin &&
         b.y <= a.w + kOverlapMargin;
}

// UI triangles are blended by their alpha: one of alpha 0 leaves every pixel
// as it was (colour and alpha), so it is not drawn at all. A full-screen
// catcher of taps costs a whole screen of pixels otherwise.
bool Invisible(const Color& color) { return !(color.a > 0.0f); }

glm::vec4 Union(const glm::vec4& a, const glm::vec4& b) {
  return {glm::min(glm::vec2(a), glm::vec2(b)), glm::max(glm::vec2(a.z, a.w), glm::vec2(b.z, b.w))};
}

// The run's whole box is a cheap first test. The pieces decide, because a run with triangles in
// two far corners has a box that also covers the empty middle.
bool LiesUnder(const UiBatch::Run& run, const glm::vec4& area) {
  if (!Overlaps(run.area, area)) return false;
  return std::any_of(run.pieces.begin(), run.pieces.end(), [&](const glm::vec4& piece) { return Overlaps(piece, area); });
}

// The box around the vertices from `first` on.
glm::vec4 AreaOf(const std::vector<Vertex>& vertices, std::size_t first) {
  glm::vec2 lo(vertices[first].position), hi = lo;
  for (std::size_t i = first + 1; i < vertices.size(); ++i) {
    lo = glm::min(lo, glm::vec2(vertices[i].position));
    hi = glm::max(hi, glm::vec2(vertices[i].position));
  }
  return {lo, hi};
}
}  // namespace

// Finds or opens the run for triangles covering `area`. The caller must append its indices at
// once, as a later new run may move the vector's elements and leave the reference dangling.
UiBatch::Run& UiBatch::RunFor(const std::shared_ptr<Texture>& texture, const glm::vec4& area) {
  const std::shared_ptr<Texture>& tex = texture ? texture : Texture::White();
  auto fits = [&](const Run& run) { return run.texture == tex && run.clip == clip_; };
  std::size_t found = runs_.size();
  if (Graphics::Get().Batching()) {
    // Back through the runs, as long as none of them lies under the new triangles.
    for (std::size_t i = runs_.size(); i-- > 0;) {
      // Tested before the overlap, because triangles within one run keep their order anyway. With
      // an image run after a text run, new text clear of the image joins the earlier text run;
      // text over the image opens a new one.
      if (fits(runs_[i])) {
        found = i;
        break;
      }
      if (LiesUnder(runs_[i], area)) break;
    }
  } else if (!runs_.empty() && fits(runs_.back())) {
    found = runs_.size() - 1;
  }
  if (found == runs_.size()) {
    Run& run = runs_.emplace_back();
    run.texture = tex;
    run.clip = clip_;
    run.area = area;
    run.pieces = {area};
  } else {
    Run& run = runs_[found];
    run.area = Union(run.area, area);
    // No other run took triangles since, so the last piece grows. Otherwise a new piece starts,
    // which keeps the gap between the two stretches from counting as covered.
    if (found == lastRun_) {
      run.pieces.back() = Union(run.pieces.back(), area);
    } else {
      run.pieces.push_back(area);
    }
  }
  lastRun_ = found;
  return runs_[found];
}

void UiBatch::AddQuad(const std::shared_ptr<Texture>& texture, const glm::mat4& matrix, const glm::vec2 corners[4],
                      const glm::vec2 uvs[4], const Color& color) {
  if (Invisible(color)) return;
  // Indices count from the start of the shared vertex array, so they stay right whichever run they
  // go to.
  auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
  for (int i = 0; i < 4; ++i) {
    mesh_.vertices.push_back({glm::vec3(matrix * glm::vec4(corners[i], 0.0f, 1.0f)), {0, 0, -1}, uvs[i], color});
  }
  Run& run = RunFor(texture, AreaOf(mesh_.vertices, base));
  run.indices.insert(run.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UiBatch::AddFan(const std::shared_ptr<Texture>& texture, const glm::mat4& matrix, glm::vec2 centre, glm::vec2 centreUv,
                     const std::vector<glm::vec2>& rim, const std::vector<glm::vec2>& rimUvs, const Color& color) {
  // Needs a texture coordinate for each rim point. The fan is not closed by itself: 4 rim points
  // give 3 triangles, and a full circle has to repeat its first point at the end.
  if (rim.size() < 2 || Invisible(color)) return;
  auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
  mesh_.vertices.push_back({glm::vec3(matrix * glm::vec4(centre, 0.0f, 1.0f)), {0, 0, -1}, centreUv, color});
  for (std::size_t i = 0; i < rim.size(); ++i) {
    mesh_.vertices.push_back({glm::vec3(matrix * glm::vec4(rim[i], 0.0f, 1.0f)), {0, 0, -1}, rimUvs[i], color});
  }
  Run& run = RunFor(texture, AreaOf(mesh_.vertices, base));
  for (std::uint32_t i = 1; i < rim.size(); ++i) run.indices.insert(run.indices.end(), {base, base + i, base + i + 1});
}

void UiBatch::Draw(glm::vec2 canvasSize, glm::ivec2 target) {
  if (!Graphics::Get().IsOpen() || runs_.empty()) return;
  // The runs' triangles one after the other, each run one draw call.
  mesh_.indices.clear();
  for (Run& run : runs_) {
    // Rebuilt on each call: runs of 6 and 12 indices start at 0 and 6.
    run.first = static_cast<std::uint32_t>(mesh_.indices.size());
    run.count = static_cast<std::uint32_t>(run.indices.size());
    mesh_.indices.insert(mesh_.indices.end(), run.indices.begin(), run.indices.end());
  }
  mesh_.MarkChanged();
  // One unit is one design pixel, with the origin at the bottom left. The deep z range leaves room
  // for elements moved or tilted in depth.
  glm::mat4 projection = glm::ortho(0.0f, canvasSize.x, 0.0f, canvasSize.y, -10000.0f, 10000.0f);
  ShaderProgram& program = ShaderProgram::Get(ShaderKind::Unlit);
  program.Use();
  program.SetMatrices(projection, glm::mat4(1.0f));
  program.SetColors(Color(1.0f), Color(0.0f));
  // Overlaps are settled by drawing order alone, not by depth.
  gl::Disable(GL_DEPTH_TEST);
  gl::Enable(GL_BLEND);
  // Alpha has its own source factor so that an opaque target stays opaque: 0.5 over 1 gives 0.5 +
  // 0.5 = 1, where the colour factors would give 0.75.
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  float sx = static_cast<float>(target.x) / canvasSize.x, sy = static_cast<float>(target.y) / canvasSize.y;
  const std::optional<glm::ivec4>& redraw = Graphics::Get().RedrawArea();
  for (const Run& run : runs_) {
    if (run.count == 0) continue;
    if (run.clip) {
      const glm::vec4& c = *run.clip;
      // Rounds outwards to keep partly covered pixels: at scale 0.5, a clip from 5 to 15 becomes
      // pixels 2 to 8.
      int x0 = static_cast<int>(std::floor(c.x * sx)), y0 = static_cast<int>(std::floor(c.y * sy));
      int x1 = static_cast<int>(std::ceil((c.x + c.z) * sx)), y1 = static_cast<int>(std::ceil((c.y + c.w) * sy));
      // GL has a single scissor box, so the clip is cut down to the redraw area here.
      if (redraw) {
        x0 = std::max(x0, redraw->x), y0 = std::max(y0, redraw->y);
        x1 = std::min(x1, redraw->x + redraw->z), y1 = std::min(y1, redraw->y + redraw->w);
      }
      gl::Enable(GL_SCISSOR_TEST);
      // Boxes that do not meet give a negative size, which GL rejects, keeping the previous
      // scissor; 0 draws nothing.
      gl::Scissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
    } else {
      // Replaces the scissor box a clipped run before this one may have left.
      Graphics::Get().ApplyRedrawArea();
    }
    run.texture->Bind(0);
    mesh_.Draw(static_cast<int>(run.first), static_cast<int>(run.count));
  }
  // Keeps the last run's clip from cutting off what is drawn next.
  Graphics::Get().ApplyRedrawArea();
}

}  // namespace engine
