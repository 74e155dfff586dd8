/*
 * Builds the renderer's four GL programs from one vertex and one fragment source, using
 * preprocessor defines to choose lighting and instancing. Get picks a program and builds it again
 * when the graphics generation has changed. Use must come before SetMatrices or SetColors, because
 * GL writes uniforms to the program currently in use.
 */
#include "engine/render/Shader.h"

#include <array>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"

namespace engine {
namespace {
constexpr const char* kCompileFailed = "a shader did not compile: ";

// A mat4 attribute takes four locations and a mat3 three, so iMvp fills 4–7, iModel 8–10 and
// iColor starts at 11. A change here must be matched by the instance buffer layout.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
#ifdef INSTANCED
layout(location = 4) in mat4 iMvp;
layout(location = 8) in mat3 iModel;
layout(location = 11) in vec4 iColor;
layout(location = 12) in vec4 iEmission;
flat out vec4 vTint;
flat out vec4 vGlow;
#else
uniform mat4 uMvp;
uniform mat4 uModel;
#endif
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
#ifdef INSTANCED
  vNormal = iModel * aNormal;
  vTint = iColor;
  vGlow = iEmission;
  gl_Position = iMvp * vec4(aPos, 1.0);
#else
  vNormal = mat3(uModel) * aNormal;
  gl_Position = uMvp * vec4(aPos, 1.0);
#endif
  vUv = aUv;
  vColor = aColor;
}
)";

// The two defines let main() use the same names for per-instance values and uniforms. Light runs
// from 0.55 facing away to 1.0 facing the light. Emission is added afterwards, so shading never
// dims it, and alpha ignores both.
constexpr const char* kFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
#ifdef INSTANCED
flat in vec4 vTint;
flat in vec4 vGlow;
#define uColor vTint
#define uEmission vGlow
#else
uniform vec4 uColor;
uniform vec4 uEmission;
#endif
out vec4 fragColor;
void main() {
  vec4 base = texture(uTex, vUv) * uColor * vColor;
#ifdef LIT
  float light = 0.55 + 0.45 * max(dot(normalize(vNormal), normalize(vec3(0.3, 0.8, -0.5))), 0.0);
  base.rgb *= light;
#endif
  fragColor = vec4(base.rgb + uEmission.rgb, base.a);
}
)";

// A failed compile is logged and the shader is still returned, so Build carries on without an
// exception.
unsigned Compile(GLenum type, const std::string& source) {
  unsigned shader = gl::CreateShader(type);
  const char* text = source.c_str();
  gl::ShaderSource(shader, 1, &text, nullptr);
  gl::CompileShader(shader);
  GLint ok = 0;
  gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    gl::GetShaderInfoLog(shader, sizeof log, nullptr, log);
    Log::Error(std::string(kCompileFailed) + log);
  }
  return shader;
}
}  // namespace

ShaderKind ShaderKindFromName(const std::string& name) {
  return name == "Standard" || name == "Lit" ? ShaderKind::Lit : ShaderKind::Unlit;
}

ShaderProgram& ShaderProgram::Get(ShaderKind kind, bool instanced) {
  static std::array<ShaderProgram, 4> programs;
  // Lit takes slots 0 and 1, Unlit 2 and 3, the instanced variant second; a new ShaderKind needs a
  // larger array.
  ShaderProgram& program = programs[static_cast<std::size_t>(kind) * 2 + (instanced ? 1 : 0)];
  if (program.generation_ != Graphics::Get().Generation() && Graphics::Get().IsOpen()) program.Build(kind, instanced);
  return program;
}

void ShaderProgram::Build(ShaderKind kind, bool instanced) {
  DriverAllocations driver;
  std::string header = std::string(Graphics::Get().ShaderHeader()) + (instanced ? "#define INSTANCED 1\n" : "");
  std::string defines = kind == ShaderKind::Lit ? "#define LIT 1\n" : "";
  unsigned vs = Compile(GL_VERTEX_SHADER, header + kVertex);
  unsigned fs = Compile(GL_FRAGMENT_SHADER, header + defines + kFragment);
  program_ = gl::CreateProgram();
  gl::AttachShader(program_, vs);
  gl::AttachShader(program_, fs);
  gl::LinkProgram(program_);
  // An attached shader is only marked for deletion and lives as long as the program needs it.
  gl::DeleteShader(vs);
  gl::DeleteShader(fs);
  GLint ok = 0;
  gl::GetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    gl::GetProgramInfoLog(program_, sizeof log, nullptr, log);
    Log::Error(std::string(kCompileFailed) + log);
  }
  // Names absent from a variant, such as uMvp when instanced, give -1, which GL silently ignores
  // in uniform calls.
  mvp_ = gl::GetUniformLocation(program_, "uMvp");
  model_ = gl::GetUniformLocation(program_, "uModel");
  color_ = gl::GetUniformLocation(program_, "uColor");
  emission_ = gl::GetUniformLocation(program_, "uEmission");
  tex_ = gl::GetUniformLocation(program_, "uTex");
  // Recorded even after a failed link, so the error is logged once per generation rather than at
  // each Get.
  generation_ = Graphics::Get().Generation();
}

void ShaderProgram::Use() {
  if (!Graphics::Get().IsOpen()) return;
  gl::UseProgram(program_);
  gl::Uniform1i(tex_, 0);
}

void ShaderProgram::SetMatrices(const glm::mat4& mvp, const glm::mat4& model) {
  if (!Graphics::Get().IsOpen()) return;
  gl::UniformMatrix4fv(mvp_, 1, GL_FALSE, glm::value_ptr(mvp));
  gl::UniformMatrix4fv(model_, 1, GL_FALSE, glm::value_ptr(model));
}

void ShaderProgram::SetColors(const glm::vec4& color, const glm::vec4& emission) {
  if (!Graphics::Get().IsOpen()) return;
  gl::Uniform4fv(color_, 1, glm::value_ptr(color));
  gl::Uniform4fv(emission_, 1, glm::value_ptr(emission));
}

}  // namespace engine
