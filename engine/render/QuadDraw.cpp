/*
 * Stamps a material onto part of a render target by drawing one blended quad, then returns to the
 * target that was active before. Without an open context it does nothing.
 */
#include "engine/render/QuadDraw.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/scene/PictureChanges.h"

namespace engine {

void DrawQuad(RenderTexture& target, const Material& material, const glm::vec4& rect) {
  if (!Graphics::Get().IsOpen()) return;
  // The target may be on screen (a drawing board): the next frame shows the stroke.
  PictureChanges::Mark();
  RenderTexture* previous = RenderTexture::Active();
  target.Bind();
  // One mesh serves every call, so its vertices are replaced each time and must be marked changed
  // before drawing.
  static Mesh quad;
  quad.vertices = {{{rect.x, rect.y, 0}, {0, 0, -1}, {0, 0}}, {{rect.z, rect.y, 0}, {0, 0, -1}, {1, 0}},
                   {{rect.z, rect.w, 0}, {0, 0, -1}, {1, 1}}, {{rect.x, rect.w, 0}, {0, 0, -1}, {0, 1}}};
  quad.indices = {0, 1, 2, 0, 2, 3};
  quad.MarkChanged();
  ShaderProgram& program = ShaderProgram::Get(material.Kind());
  program.Use();
  program.SetMatrices(glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f), glm::mat4(1.0f));
  program.SetColors(material.GetColor("_Color"), material.GetColor("_EmisColor"));
  auto texture = material.MainTexture();
  (texture ? texture : Texture::White())->Bind(0);
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_SCISSOR_TEST);
  gl::Enable(GL_BLEND);
  // Alpha has its own factors so that coverage builds up: 0.5 drawn over 0.5 gives 0.75, where the
  // colour factors would give 0.5.
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  quad.Draw();
  if (previous != nullptr && previous != &target) previous->Bind();
}

}  // namespace engine
