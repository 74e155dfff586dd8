#pragma once
// The renderer's shader programs. Every program is compiled from one source
// for both desktop GL 3.3 core and GLES 3.0; only the first line differs.
// Uniforms shared by all: uMvp, uModel (matrices), uColor ("_Color"),
// uEmission ("_EmisColor"), uTex ("_MainTex" on unit 0). The instanced
// programs read the matrices and colours per instance instead (InstanceData
// at attribute locations 4–12) and draw exactly what single draws would.
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace engine {

enum class ShaderKind {
  /// Texture × "_Color" × vertex colour, with a soft directional light, plus "_EmisColor".
  Lit,
  /// Texture × "_Color" × vertex colour plus "_EmisColor"; sprites, UI, particles, trails, brushes.
  Unlit,
};

/// The kind a material's shader name maps to ("Standard" and "Lit" are lit; the rest unlit).
ShaderKind ShaderKindFromName(const std::string& name);

class ShaderProgram {
public:
  /// The compiled program of `kind` for the current context (built on first use).
  static ShaderProgram& Get(ShaderKind kind, bool instanced = false);

  void Use();
  void SetMatrices(const glm::mat4& mvp, const glm::mat4& model);
  void SetColors(const glm::vec4& color, const glm::vec4& emission);

  ShaderProgram() = default;

private:
  void Build(ShaderKind kind, bool instanced);
  unsigned program_ = 0;
  unsigned generation_ = 0;
  int mvp_ = -1, model_ = -1, color_ = -1, emission_ = -1, tex_ = -1;
};

}  // namespace engine
