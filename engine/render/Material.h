#pragma once
// Materials: a shader name plus named colour ("_Color", "_EmisColor", ...) and
// texture ("_MainTex") properties. A material loaded from content is shared by
// every renderer that names it; changing it changes all of them. A
// MaterialPropertyBlock on one renderer overrides properties for that renderer only.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/render/Color.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/PictureChanges.h"

namespace engine {

class Material {
public:
  /// A material with `shader` ("Standard", "Unlit", "UI", "Particle", ...), "_Color" white.
  explicit Material(std::string shader = "Standard");

  /// The shared material at resource path `path` ("Materials/Block" reads
  /// "Materials/Block.material"), loaded once; nullptr (logged) when missing or invalid.
  static std::shared_ptr<Material> Load(const std::string& path);
  /// From JSON {"shader": ..., "colors": {...}, "textures": {...}, "transparent": bool}.
  static std::shared_ptr<Material> FromJson(const nlohmann::json& json, const std::string& name);
  /// Forgets loaded materials (tests, scene reloads).
  static void ClearCache();

  /// A separate copy with the same properties.
  std::shared_ptr<Material> Copy() const;

  std::string name;
  const std::string& Shader() const { return shader_; }
  ShaderKind Kind() const { return kind_; }
  /// Blended (drawn after opaque objects, no depth writes).
  bool transparent = false;

  bool HasColor(const std::string& property) const { return colors_.contains(property); }
  /// The colour property; white for "_Color" and black for others when unset.
  Color GetColor(const std::string& property) const;
  void SetColor(const std::string& property, const Color& color) {
    colors_[property] = color;
    PictureChanges::Mark();
  }
  std::shared_ptr<Texture> GetTexture(const std::string& property) const;
  void SetTexture(const std::string& property, std::shared_ptr<Texture> texture);
  /// "_MainTex".
  std::shared_ptr<Texture> MainTexture() const { return GetTexture("_MainTex"); }

private:
  std::string shader_;
  ShaderKind kind_;
  std::map<std::string, Color> colors_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
};

/// Per-renderer property overrides.
class MaterialPropertyBlock {
public:
  void SetColor(const std::string& property, const Color& color) { colors_[property] = color; }
  bool HasColor(const std::string& property) const { return colors_.contains(property); }
  /// The override, or `fallback` when there is none.
  Color GetColor(const std::string& property, const Color& fallback = Color(0.0f)) const;
  void Clear() { colors_.clear(); }
  bool IsEmpty() const { return colors_.empty(); }

private:
  std::map<std::string, Color> colors_;
};

/// The file of resource path `path` + `extension` under the resource root.
std::filesystem::path ResourceFile(const std::string& path, const std::string& extension);

}  // namespace engine
