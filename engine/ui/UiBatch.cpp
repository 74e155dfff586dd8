#include "engine/ui/UiBatch.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"
#include "engine/render/Shader.h"

namespace engine {

void UiBatch::Clear() {
  mesh_.vertices.clear();
  mesh_.indices.clear();
  runs_.clear();
  clip_.reset();
}

UiBatch::Run& UiBatch::RunFor(const std::shared_ptr<Texture>& texture) {
  const std::shared_ptr<Texture>& tex = texture ? texture : Texture::White();
  if (runs_.empty() || runs_.back().texture != tex || runs_.back().clip != clip_) {
    runs_.push_back({tex, clip_, static_cast<std::uint32_t>(mesh_.indices.size()), 0});
  }
  return runs_.back();
}

void UiBatch::AddQuad(const std::shared_ptr<Texture>& texture, const glm::mat4& matrix, const glm::vec2 corners[4],
                      const glm::vec2 uvs[4], const Color& color) {
  Run& run = RunFor(texture);
  auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
  for (int i = 0; i < 4; ++i) {
    mesh_.vertices.push_back({glm::vec3(matrix * glm::vec4(corners[i], 0.0f, 1.0f)), {0, 0, -1}, uvs[i], color});
  }
  mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  run.count += 6;
}

void UiBatch::AddFan(const std::shared_ptr<Texture>& texture, const glm::mat4& matrix, glm::vec2 centre, glm::vec2 centreUv,
                     const std::vector<glm::vec2>& rim, const std::vector<glm::vec2>& rimUvs, const Color& color) {
  if (rim.size() < 2) return;
  Run& run = RunFor(texture);
  auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
  mesh_.vertices.push_back({glm::vec3(matrix * glm::vec4(centre, 0.0f, 1.0f)), {0, 0, -1}, centreUv, color});
  for (std::size_t i = 0; i < rim.size(); ++i) {
    mesh_.vertices.push_back({glm::vec3(matrix * glm::vec4(rim[i], 0.0f, 1.0f)), {0, 0, -1}, rimUvs[i], color});
  }
  for (std::uint32_t i = 1; i < rim.size(); ++i) {
    mesh_.indices.insert(mesh_.indices.end(), {base, base + i, base + i + 1});
    run.count += 3;
  }
}

void UiBatch::Draw(glm::vec2 canvasSize, glm::ivec2 target) {
  if (!Graphics::Get().IsOpen() || runs_.empty()) return;
  mesh_.MarkChanged();
  glm::mat4 projection = glm::ortho(0.0f, canvasSize.x, 0.0f, canvasSize.y, -10000.0f, 10000.0f);
  ShaderProgram& program = ShaderProgram::Get(ShaderKind::Unlit);
  program.Use();
  program.SetMatrices(projection, glm::mat4(1.0f));
  program.SetColors(Color(1.0f), Color(0.0f));
  gl::Disable(GL_DEPTH_TEST);
  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  float sx = static_cast<float>(target.x) / canvasSize.x, sy = static_cast<float>(target.y) / canvasSize.y;
  for (const Run& run : runs_) {
    if (run.count == 0) continue;
    if (run.clip) {
      const glm::vec4& c = *run.clip;
      int x0 = static_cast<int>(std::floor(c.x * sx)), y0 = static_cast<int>(std::floor(c.y * sy));
      int x1 = static_cast<int>(std::ceil((c.x + c.z) * sx)), y1 = static_cast<int>(std::ceil((c.y + c.w) * sy));
      gl::Enable(GL_SCISSOR_TEST);
      gl::Scissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
    } else {
      gl::Disable(GL_SCISSOR_TEST);
    }
    run.texture->Bind(0);
    mesh_.Draw(static_cast<int>(run.first), static_cast<int>(run.count));
  }
  gl::Disable(GL_SCISSOR_TEST);
}

}  // namespace engine
