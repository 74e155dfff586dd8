#pragma once
// Draws one textured quad with a material into a render target, in the
// target's 0–1 coordinates (an orthographic 0-to-1 projection), blended.
// Used by the drawing board's stamps and to show a render texture on screen.
#include <glm/vec4.hpp>

#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"

namespace engine {

/// `rect` is left, bottom, right, top in 0–1 of the target; the material's
/// "_MainTex" (white when unset) and "_Color" are used. The previously bound
/// target is bound again afterwards. Needs a GL context.
void DrawQuad(RenderTexture& target, const Material& material, const glm::vec4& rect);

}  // namespace engine
