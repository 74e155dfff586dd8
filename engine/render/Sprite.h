#pragma once
// Sprites: named rectangles of a texture, packed into atlases at build time
// ("Atlas/<name>.png" with "Atlas/<name>.json" under the resource root).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Texture.h"

namespace engine {

class Sprite {
public:
  std::string name;
  std::shared_ptr<Texture> texture;
  /// x, y, width, height in texture pixels, from the texture's bottom-left corner.
  glm::vec4 rect{0.0f};

  /// The sprite's own size in pixels (what "native size" makes an image).
  glm::vec2 Size() const { return {rect.z, rect.w}; }
  /// Texture coordinates of the rectangle: min (x, y) and max (z, w).
  glm::vec4 Uv() const;

  /// When the rectangle covers the whole texture, the shared texture itself
  /// (changing it changes every user). Otherwise a new texture of the
  /// rectangle's size (truncated to whole pixels) holding a copy of its pixels:
  /// in an atlas packed to its content a sprite may be as wide as the sheet
  /// and still be only a part of it.
  std::shared_ptr<Texture> TextureFromSprite() const;

  /// A sprite covering the whole of `texture`.
  static std::shared_ptr<Sprite> Whole(std::shared_ptr<Texture> texture, std::string name);
};

class SpriteAtlas {
public:
  /// The atlas at resource path `path` ("Atlas/Song"), loaded once; nullptr
  /// when its files are missing or unreadable (callers report it).
  static std::shared_ptr<SpriteAtlas> Load(const std::string& path);
  /// The sprite `name` of the atlas at `path`; nullptr when either is missing.
  static std::shared_ptr<Sprite> LoadSprite(const std::string& path, const std::string& name);
  static void ClearCache();

  /// Reads the atlas description (JSON text) for `texture`; throws
  /// std::runtime_error when the text is not a valid description.
  static std::shared_ptr<SpriteAtlas> Parse(const std::string& json, std::shared_ptr<Texture> texture);

  std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
  /// True while one of its sprites, or its texture, is held outside the atlas.
  bool InUse() const;
  std::vector<std::string> SpriteNames() const;
  const std::shared_ptr<Texture>& AtlasTexture() const { return texture_; }

private:
  std::shared_ptr<Texture> texture_;
  std::map<std::string, std::shared_ptr<Sprite>> sprites_;
};

/// A sprite reference as content writes it: "Atlas#Sprite" (atlas under
/// "Atlas/") or "Atlas/Song#Sprite" (full path). nullptr when it does not resolve.
std::shared_ptr<Sprite> SpriteFromReference(const std::string& reference);

}  // namespace engine
