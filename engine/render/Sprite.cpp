/*
 * Builds sprites from atlas descriptions and hands them out by name. A reference passes through
 * SpriteFromReference, LoadSprite and Load to Parse, whose sprites all share the atlas's one
 * texture. Load keeps each result in a cache by path, failures included as null. A sweep
 * registered with Resources uses InUse, which judges by shared_ptr counts, so any further
 * reference kept inside an atlas would upset its answer.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/FileRead.h"
#include "engine/render/Material.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {
std::map<std::string, std::shared_ptr<SpriteAtlas>>& Cache() {
  static std::map<std::string, std::shared_ptr<SpriteAtlas>> cache;
  // A static initializer runs once, so the sweep is registered on the first use of the cache and
  // not again; the comma expression merely supplies a value to store. The lambda needs no capture
  // because `cache` is static.
  static const bool swept = (Resources::Get().AddUnusedSweep([] {
    return EraseUnheld(cache, [](const SpriteAtlas& atlas) { return atlas.InUse(); });
  }), true);
  (void)swept;
  return cache;
}
}  // namespace

glm::vec4 Sprite::Uv() const {
  if (!texture) return {0, 0, 1, 1};
  float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
  // Half a texel in from each edge, so linear filtering never reads the padding around an atlas entry.
  float ix = rect.z > 1.0f ? 0.5f : 0.0f, iy = rect.w > 1.0f ? 0.5f : 0.0f;
  // In a 100 × 100 texture the rect (10, 20, 30, 40) gives (0.105, 0.205) to (0.395, 0.595). A
  // side of one pixel gets no inset, since half a texel from both ends would shrink it to nothing.
  return {(rect.x + ix) / w, (rect.y + iy) / h, (rect.x + rect.z - ix) / w, (rect.y + rect.w - iy) / h};
}

std::shared_ptr<Texture> Sprite::TextureFromSprite() const {
  if (!texture) return nullptr;
  const int w = static_cast<int>(rect.z), h = static_cast<int>(rect.w);
  if (static_cast<int>(rect.x) == 0 && static_cast<int>(rect.y) == 0 && w == texture->Width() && h == texture->Height()) {
    return texture;
  }
  // The region is copied when it is first drawn or read, so a run with no
  // renderer never reads the atlas's pixels for it.
  auto copy = Texture::Region(texture, static_cast<int>(rect.x), static_cast<int>(rect.y), w, h);
  // Only the copy takes the sprite's name; a shared whole texture was returned above under its
  // own.
  copy->name = name;
  return copy;
}

std::shared_ptr<Sprite> Sprite::Whole(std::shared_ptr<Texture> texture, std::string name) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = std::move(name);
  // The size has to be read before the next line moves `texture` away. The caller must pass a
  // texture, as it is dereferenced here.
  sprite->rect = {0, 0, texture->Width(), texture->Height()};
  sprite->texture = std::move(texture);
  return sprite;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Parse(const std::string& text, std::shared_ptr<Texture> texture) {
  // With exceptions turned off, malformed text comes back as a discarded value and is reported by
  // the same throw as JSON of the wrong shape.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object() || !json.contains("sprites") || !json["sprites"].is_array()) {
    throw std::runtime_error("not a sprite atlas description");
  }
  auto atlas = std::make_shared<SpriteAtlas>();
  atlas->texture_ = std::move(texture);
  for (const auto& entry : json["sprites"]) {
    // A missing rect becomes an empty array, which then fails the size check.
    const auto& r = entry.value("rect", nlohmann::json::array());
    if (!entry.contains("name") || !entry["name"].is_string() || !r.is_array() || r.size() != 4) {
      throw std::runtime_error("a sprite entry lacks its name or rect");
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = entry["name"].get<std::string>();
    for (const auto& value : r) {
      // A rectangle is in pixels of the atlas: anything beyond a texture's reach is not one.
      if (!value.is_number() || !(std::fabs(value.get<double>()) <= 65536.0)) {
        throw std::runtime_error("a sprite entry's rect is not four pixel positions: " + sprite->name);
      }
    }
    sprite->rect = {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
    sprite->texture = atlas->texture_;
    // When a name occurs twice the later entry wins. The replaced sprite is freed along with its
    // hold on the texture, which keeps the count in InUse right.
    atlas->sprites_[sprite->name] = sprite;
  }
  return atlas;
}

namespace {
constexpr const char* kAtlasUnreadable = "the atlas description is not valid: ";
constexpr std::uintmax_t kMaxAtlasBytes = 16 * 1024 * 1024;
}  // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const std::string& path) {
  auto& cache = Cache();
  // A null entry is a hit too, so a failed load is neither retried nor logged again while it stays
  // in the cache.
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::shared_ptr<SpriteAtlas> atlas;
  FileRead description = ReadFileChecked(ResourceFile(path, ".json"), kMaxAtlasBytes);
  if (description.Failed()) Log::Error(kAtlasUnreadable + path + ": " + description.reason);
  // Texture::Load reads just the image size at this point; the pixels are decoded when first
  // needed.
  auto texture = Texture::Load(ResourceFile(path, ".png"));
  if (description.Ok() && texture) {
    try {
      atlas = Parse(description.bytes, texture);
    } catch (const std::exception& e) {
      Log::Error(kAtlasUnreadable + path + ": " + e.what());
      atlas = nullptr;
    }
  }
  return cache[path] = atlas;
}

std::shared_ptr<Sprite> SpriteAtlas::LoadSprite(const std::string& path, const std::string& name) {
  auto atlas = Load(path);
  return atlas ? atlas->GetSprite(name) : nullptr;
}

// Sprites held elsewhere survive, as they own their texture jointly. A later Load of the same path
// builds new objects, distinct from those.
void SpriteAtlas::ClearCache() { Cache().clear(); }

// With three sprites the atlas accounts for four references to the texture, so a fifth is someone
// else's. Textures cut out by TextureFromSprite count as well, because their pixel source holds
// the atlas texture.
bool SpriteAtlas::InUse() const {
  // The atlas holds its texture once and each of its sprites holds it once more.
  if (texture_.use_count() > static_cast<long>(sprites_.size()) + 1) return true;
  return std::any_of(sprites_.begin(), sprites_.end(), [](const auto& entry) { return entry.second.use_count() > 1; });
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
  auto it = sprites_.find(name);
  return it != sprites_.end() ? it->second : nullptr;
}

std::vector<std::string> SpriteAtlas::SpriteNames() const {
  std::vector<std::string> names;
  for (const auto& [name, sprite] : sprites_) names.push_back(name);
  return names;
}

std::shared_ptr<Sprite> SpriteFromReference(const std::string& reference) {
  // The first '#' splits the reference, and any later one belongs to the sprite name: "Song#a#b"
  // looks for "a#b" in "Atlas/Song".
  auto hash = reference.find('#');
  if (hash == std::string::npos) return nullptr;
  std::string atlas = reference.substr(0, hash);
  if (atlas.find('/') == std::string::npos) atlas = "Atlas/" + atlas;
  return SpriteAtlas::LoadSprite(atlas, reference.substr(hash + 1));
}

}  // namespace engine
