/*
 * Keeps a queue of world positions the node has passed through and turns it into a textured strip
 * facing the camera. LateUpdate ages the queue and appends to it; Draw rebuilds the whole mesh
 * from it on each call, adding the node's current position as the last point. WorldBounds covers
 * that same set of positions, so a change to what Draw includes must be matched there.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"
#include "engine/scene/Node.h"

namespace engine {

const Properties<TrailRenderer>& TrailRenderer::Declared() {
  static const Properties<TrailRenderer> properties = [] {
    Properties<TrailRenderer> p;
    p.Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting);
    // The gradient goes through its own pair of functions, one reading JSON and one copying; an
    // entry without the key leaves the gradient as it was.
    p.Add(
        [](TrailRenderer& trail, const nlohmann::json& entry) {
          if (auto it = entry.find("colorGradient"); it != entry.end()) trail.colorGradient.Deserialize(*it);
        },
        [](TrailRenderer& to, const TrailRenderer& from) { to.colorGradient = from.colorGradient; });
    DeclareRendererProperties(p);
    return p;
  }();
  return properties;
}

void TrailRenderer::LateUpdate() {
  // Points are appended in order of birth, so expiry can stop at the first young one: with time
  // 0.5 and now 2.0, a point born at 1.4 goes and one born at 1.6 stays.
  double now = Clock::Main().Time();
  while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
  // Expiry has already run, so a trail that stops emitting still shrinks away.
  if (!emitting || GetNode() == nullptr) return;
  glm::vec3 head = GetNode()->Position();
  if (points_.empty() || glm::distance(points_.back().position, head) >= minVertexDistance) {
    points_.push_back({head, now});
  }
}

bool TrailRenderer::Animating() const { return !points_.empty() && Clock::Main().DeltaTime() > 0.0; }

void TrailRenderer::Draw(const RenderContext& context) {
  if (GetNode() == nullptr) return;
  // The live head follows the node between dropped points.
  std::vector<glm::vec3> line;
  for (const Point& p : points_) line.push_back(p.position);
  glm::vec3 head = GetNode()->Position();
  // Skipped when the node sits on its newest point, which would give a segment without length.
  if (line.empty() || glm::distance(line.back(), head) > 1e-4f) line.push_back(head);
  if (line.size() < 2) return;
  if (!ribbon_) ribbon_ = std::make_shared<Mesh>();
  Mesh& mesh = *ribbon_;
  mesh.vertices.clear();
  mesh.indices.clear();
  const std::size_t n = line.size();
  for (std::size_t i = 0; i < n; ++i) {
    float along = 1.0f - static_cast<float>(i) / static_cast<float>(n - 1);  // head 0, tail 1
    // The direction spans both neighbours, clamped at the two ends.
    glm::vec3 dir = line[std::min(i + 1, n - 1)] - line[i == 0 ? 0 : i - 1];
    glm::vec3 toCamera = context.cameraPosition - line[i];
    glm::vec3 side = glm::cross(dir, toCamera);
    float len = glm::length(side);
    // The cross product vanishes when the line points at the camera or the neighbours coincide;
    // the fallback avoids dividing by zero.
    side = len > 1e-6f ? side / len : context.cameraRight;
    float half = 0.5f * (startWidth + (endWidth - startWidth) * along);
    Color color = colorGradient.Evaluate(along);
    mesh.vertices.push_back({line[i] - side * half, {0, 0, -1}, {along, 0}, color});
    mesh.vertices.push_back({line[i] + side * half, {0, 0, -1}, {along, 1}, color});
    if (i + 1 < n) {
      // Two vertices per point: i = 3 gives b = 6 and triangles 6, 7, 8 and 7, 9, 8.
      auto b = static_cast<std::uint32_t>(i * 2);
      mesh.indices.insert(mesh.indices.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
    }
  }
  mesh.MarkChanged();
  ShaderProgram& program = ShaderProgram::Get(ShaderKind::Unlit);
  program.Use();
  // The vertices are already in world space, hence the identity model matrix.
  program.SetMatrices(context.viewProjection, glm::mat4(1.0f));
  program.SetColors(EffectiveColor("_Color"), EffectiveColor("_EmisColor"));
  std::shared_ptr<Texture> texture = sharedMaterial_ ? sharedMaterial_->MainTexture() : nullptr;
  (texture ? texture : Texture::White())->Bind(0);
  mesh.Draw();
}

bool TrailRenderer::WorldBounds(Bounds& bounds) const {
  if (GetNode() == nullptr) return false;
  bounds = Bounds();
  for (const Point& p : points_) bounds.Encapsulate(p.position);
  bounds.Encapsulate(GetNode()->Position());
  // The ribbon reaches half its width to either side of its line.
  bounds.Expand(0.5f * std::max(std::abs(startWidth), std::abs(endWidth)));
  return true;
}


}  // namespace engine
