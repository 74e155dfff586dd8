/*
 * Turns every active canvas into a batch of triangles in canvas space, draws those batches, and
 * finds the node under a point. PrepareCanvases fills batches held in file-wide storage; the draw,
 * keep and changed-area functions then read that storage, so it has to run before them. Building a
 * batch and hit testing share one tree walk and ask the same ClipsChildren.
 */
#include "engine/ui/CanvasRenderer.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/PictureChanges.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"

namespace engine {
namespace {
constexpr const char* kGraphicFailed = "a UI element failed to draw: ";

// Returns x, y, width, height of the upright box around the four transformed corners. A rotated
// element gets a box larger than itself: a 100 × 100 square turned by 45° yields one about 141
// wide.
glm::vec4 CanvasBox(const UiVisit& visit) {
  const glm::vec4& r = visit.localRect;
  // Starts inside out, so the first corner replaces both limits.
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (glm::vec2 c : {glm::vec2(r.x, r.y), glm::vec2(r.x + r.z, r.y), glm::vec2(r.x + r.z, r.y + r.w), glm::vec2(r.x, r.y + r.w)}) {
    glm::vec2 p(visit.matrix * glm::vec4(c, 0.0f, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Rectangles that don't meet give a zero size, not a negative one: (0, 0, 10, 10) with (20, 0, 5,
// 10) has x0 = 20 and x1 = 10, so the width is clamped from -10 to 0.
glm::vec4 Intersect(const glm::vec4& a, const glm::vec4& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
  return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

// A particle system in a canvas draws its particles as squares facing the
// screen, centred where the node's local-to-canvas matrix puts them and sized
// by that matrix's scale, so they sit among the UI elements in sibling order.
void AddParticles(const ParticleSystem& system, const UiVisit& visit, UiBatch& batch) {
  std::shared_ptr<Texture> texture = system.ParticleTexture();
  // The length of the matrix's first column is its scale along x, which here sets both sides of
  // the square.
  float scale = glm::length(glm::vec3(visit.matrix[0]));
  static const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  system.ForEachParticle([&](const glm::vec3& centre, float size, const Color& color) {
    glm::vec2 c(visit.matrix * glm::vec4(centre, 1.0f));
    float h = 0.5f * size * scale;
    // These corners are already in canvas space, hence the identity matrix passed to AddQuad.
    const glm::vec2 corners[4] = {c + glm::vec2(-h, -h), c + glm::vec2(h, -h), c + glm::vec2(h, h), c + glm::vec2(-h, h)};
    batch.AddQuad(texture, glm::mat4(1.0f), corners, uvs, color);
  });
}

// Tests in the element's local space, so a rotated rectangle is matched exactly, unlike the box
// from CanvasBox. Points on the edges count as inside.
bool Inside(const UiVisit& visit, glm::vec2 canvasPoint) {
  glm::vec2 p(glm::inverse(visit.matrix) * glm::vec4(canvasPoint, 0.0f, 1.0f));
  const glm::vec4& r = visit.localRect;
  return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.z && p.y <= r.y + r.w;
}
}  // namespace

// A scroll area whose viewport is another node doesn't clip here; that viewport needs a RectMask
// of its own.
bool ClipsChildren(const Node& node) {
  if (auto* mask = node.GetComponent<RectMask>(); mask != nullptr && mask->Enabled()) return true;
  auto* scroll = node.GetComponent<ScrollRect>();
  return scroll != nullptr && scroll->Enabled() && scroll->clip && scroll->Viewport() == &node;
}

void BuildCanvasBatch(Canvas& canvas, UiBatch& batch) {
  // The bottom entry means "no clip" and is never popped, so clips.back() is valid throughout the
  // walk.
  std::vector<std::optional<glm::vec4>> clips{std::nullopt};
  std::vector<const Node*> clippers;
  VisitCanvas(
      canvas,
      [&](const UiVisit& visit) {
        // Set before this node pushes its own rectangle, so a clipping node's own graphics are cut
        // by its ancestors only.
        batch.SetClip(clips.back());
        for (const auto& component : visit.node->Components()) {
          if (component->IsDestroyed() || !component->Enabled()) continue;
          if (auto* particles = dynamic_cast<ParticleSystem*>(component.get())) {
            AddParticles(*particles, visit, batch);
            continue;
          }
          auto* graphic = dynamic_cast<Graphic*>(component.get());
          if (graphic == nullptr) continue;
          // An exception ends only the graphic that threw; the remaining components and nodes are
          // still drawn.
          try {
            graphic->Populate(batch, visit.matrix, visit.localRect);
          } catch (const std::exception& e) {
            Log::Error(std::string(kGraphicFailed) + e.what());
          }
        }
        if (ClipsChildren(*visit.node)) {
          glm::vec4 box = CanvasBox(visit);
          // Nested clips shrink: (50, 50, 100, 100) inside (0, 0, 100, 100) leaves (50, 50, 50,
          // 50).
          clips.push_back(clips.back() ? Intersect(*clips.back(), box) : box);
          clippers.push_back(visit.node);
        }
        return true;
      },
      [&](const UiVisit& visit) {
        // Nodes that pushed no clip are left too, so the pop happens only for the node on top of
        // the stack.
        if (!clippers.empty() && clippers.back() == visit.node) {
          clippers.pop_back();
          clips.pop_back();
        }
      });
  batch.SetClip(std::nullopt);
}

namespace {
// One batch per active canvas, kept from one frame to the next so that their
// storage is reused.
std::vector<std::unique_ptr<UiBatch>>& PreparedBatches() {
  static std::vector<std::unique_ptr<UiBatch>> batches;
  return batches;
}
// How many batches the last PrepareCanvases filled. The batch list never shrinks, so after going
// from three canvases to two the third batch is stale and must not be read.
std::size_t preparedCount = 0;
std::vector<const Canvas*> preparedCanvases;
std::vector<const Canvas*> keptCanvases;
}  // namespace

std::uint64_t PrepareCanvases() {
  std::vector<std::unique_ptr<UiBatch>>& batches = PreparedBatches();
  const std::vector<Canvas*> canvases = Canvas::ActiveCanvases();
  while (batches.size() < canvases.size()) batches.push_back(std::make_unique<UiBatch>());
  PictureHash hash;
  for (std::size_t i = 0; i < canvases.size(); ++i) {
    batches[i]->Clear();
    BuildCanvasBatch(*canvases[i], *batches[i]);
    hash.Add(batches[i]->Signature());
  }
  preparedCount = canvases.size();
  preparedCanvases.assign(canvases.begin(), canvases.end());
  // The canvas size is passed to Draw as well, so a change of it has to change the signature even
  // when the triangles are equal.
  hash.Add(Canvas::Size());
  return hash.Value();
}

void DrawPreparedCanvases(RenderTexture& target) {
  if (!Graphics::Get().IsOpen()) return;
  target.Bind();
  std::vector<std::unique_ptr<UiBatch>>& batches = PreparedBatches();
  for (std::size_t i = 0; i < preparedCount; ++i) batches[i]->Draw(Canvas::Size(), {target.Width(), target.Height()});
}

void KeepPreparedCanvases() {
  for (std::size_t i = 0; i < preparedCount; ++i) PreparedBatches()[i]->KeepDrawn();
  keptCanvases = preparedCanvases;
}

std::optional<glm::vec4> PreparedCanvasesChangedArea() {
  // Batches are matched to canvases by index, so comparing a batch with its remembered picture
  // makes sense only if the same canvases stand in the same order.
  if (keptCanvases != preparedCanvases) return std::nullopt;
  std::optional<glm::vec4> area;
  for (std::size_t i = 0; i < preparedCount; ++i) {
    std::optional<glm::vec4> changed = PreparedBatches()[i]->ChangedArea();
    if (!changed) return std::nullopt;
    // An empty box means this canvas has no change. Merging it would stretch the area for nothing:
    // (0, 0, 0, 0) with (300, 200, 400, 250) would give (0, 0, 400, 250).
    if (changed->z <= changed->x && changed->w <= changed->y) continue;
    area = area ? glm::vec4(glm::min(glm::vec2(*area), glm::vec2(*changed)),
                            glm::max(glm::vec2(area->z, area->w), glm::vec2(changed->z, changed->w)))
                : *changed;
  }
  // All zeros says that nothing changed, which callers must tell apart from nullopt, the request
  // for a whole redraw.
  return area.value_or(glm::vec4(0.0f));
}

void RenderCanvases(RenderTexture& target) {
  if (!Graphics::Get().IsOpen()) return;
  PrepareCanvases();
  DrawPreparedCanvases(target);
}

// Visits nodes in draw order and lets each later hit overwrite the earlier one, so what is drawn
// last wins, across canvases too.
Node* RaycastUi(glm::vec2 canvasPoint) {
  Node* hit = nullptr;
  for (Canvas* canvas : Canvas::ActiveCanvases()) {
    VisitCanvas(
        *canvas,
        [&](const UiVisit& visit) {
          glm::vec2 local(glm::inverse(visit.matrix) * glm::vec4(canvasPoint, 0.0f, 1.0f));
          for (const auto& component : visit.node->Components()) {
            auto* graphic = dynamic_cast<Graphic*>(component.get());
            if (graphic != nullptr && !graphic->IsDestroyed() && graphic->Enabled() && graphic->raycastTarget &&
                graphic->HitTest(local, visit.localRect)) {
              hit = visit.node;
            }
          }
          // Outside a clipping element, nothing below it can be hit.
          if (ClipsChildren(*visit.node)) {
            // Checked after the node's own graphics, so a hit already found on this node stands
            // even when its children are skipped.
            if (!Inside(visit, canvasPoint)) return false;
          }
          return true;
        });
  }
  return hit;
}

}  // namespace engine
