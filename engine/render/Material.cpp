/*
 * Loads materials from JSON resource files and stores their colours and textures by property name.
 * Load looks in a cache keyed by path, then reads the file and hands it to FromJson, which
 * resolves texture names through TextureFromReference. Callers that load one path share one
 * Material, so a change through any of them shows in all; Copy gives a separate one to change. The
 * material cache owns its entries, while the texture table only observes textures that materials
 * keep alive.
 */
#include "engine/render/Material.h"

#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/AppFolders.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {
constexpr const char* kMaterialMissing = "the material is missing: ";
constexpr std::uintmax_t kMaxMaterialBytes = 1024 * 1024;
constexpr const char* kMaterialInvalid = "the material is not valid JSON: ";

std::map<std::string, std::shared_ptr<Material>>& Cache() {
  static std::map<std::string, std::shared_ptr<Material>> cache;
  // A static initialiser runs once, so the sweep is registered on the first use of the cache and
  // not on every call. The lambda can reach the map without a capture because it is static.
  static const bool swept = (Resources::Get().AddUnusedSweep([] { return EraseUnheld(cache); }), true);
  (void)swept;
  return cache;
}

// A texture property names a sprite ("Atlas/Paint#Brush") or a PNG resource
// ("Textures/Noise"). Materials that name the same one share its texture while
// any of them lives: every particle or renderer built from a prefab would
// otherwise hold a copy of its own, in memory and on the GPU, and the run's
// glows could not draw as instances of one call. Materials never write into
// their textures.
std::shared_ptr<Texture> TextureFromReference(const std::string& reference) {
  // Weak pointers let a texture die with its last user; an expired entry then counts as a miss and
  // is loaded again.
  static std::map<std::string, std::weak_ptr<Texture>> shared;
  if (auto it = shared.find(reference); it != shared.end()) {
    if (std::shared_ptr<Texture> texture = it->second.lock()) return texture;
  }
  std::shared_ptr<Texture> texture;
  // "Atlas/Paint#Brush" splits at index 11 into atlas "Atlas/Paint" and sprite "Brush". Only the
  // first # splits.
  if (auto hash = reference.find('#'); hash != std::string::npos) {
    auto sprite = SpriteAtlas::LoadSprite(reference.substr(0, hash), reference.substr(hash + 1));
    texture = sprite ? sprite->TextureFromSprite() : nullptr;
  } else {
    texture = Texture::Load(ResourceFile(reference, ".png"));
  }
  // Failures are not remembered, so the next material naming this reference tries again.
  if (!texture) return nullptr;
  std::erase_if(shared, [](const auto& entry) { return entry.second.expired(); });
  shared[reference] = texture;
  return texture;
}
}  // namespace

std::filesystem::path ResourceFile(const std::string& path, const std::string& extension) {
  std::filesystem::path root = Resources::Get().Root();
  if (root.empty()) root = AppFolders::Get().resources;
  // The extension is appended, not replaced, so a dot within the name survives: "a.b" becomes
  // "a.b.png".
  return root / (path + extension);
}

// kind_ reads shader_, not the moved-from argument, so shader_ must stay declared before kind_ in
// the class.
Material::Material(std::string shader) : shader_(std::move(shader)), kind_(ShaderKindFromName(shader_)) {
  colors_["_Color"] = Color(1.0f);
}

std::shared_ptr<Material> Material::Load(const std::string& path) {
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  FileRead file = ReadFileChecked(ResourceFile(path, ".material"), kMaxMaterialBytes);
  if (!file.Ok()) {
    Log::Error(kMaterialMissing + path + (file.Failed() ? ": " + file.reason : std::string()));
    // The null is cached as well: later loads of this path return it without reading or logging
    // again while the entry remains.
    return cache[path] = nullptr;
  }
  // With exceptions turned off, bad JSON comes back as a discarded value. The object check matters
  // too, since value() in FromJson throws on anything else.
  nlohmann::json json = nlohmann::json::parse(file.bytes, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    Log::Error(kMaterialInvalid + path);
    return cache[path] = nullptr;
  }
  return cache[path] = FromJson(json, path);
}

std::shared_ptr<Material> Material::FromJson(const nlohmann::json& json, const std::string& name) {
  auto material = std::make_shared<Material>(json.value("shader", std::string("Standard")));
  material->name = name;
  material->transparent = json.value("transparent", false);
  if (auto colors = json.find("colors"); colors != json.end() && colors->is_object()) {
    for (const auto& [key, value] : colors->items()) material->SetColor(key, ColorFromJson(value));
  }
  if (auto textures = json.find("textures"); textures != json.end() && textures->is_object()) {
    for (const auto& [key, value] : textures->items()) {
      if (value.is_string()) material->SetTexture(key, TextureFromReference(value.get<std::string>()));
    }
  }
  return material;
}

// Drops only the cache's own references; materials held elsewhere live on, but a later Load of
// their path makes a different object.
void Material::ClearCache() { Cache().clear(); }

std::shared_ptr<Material> Material::Copy() const {
  // Colours are duplicated while the textures stay shared, and the copy does not enter the cache.
  auto copy = std::make_shared<Material>(*this);
  copy->name = name + " (Instance)";
  return copy;
}

Color Material::GetColor(const std::string& property) const {
  auto it = colors_.find(property);
  if (it != colors_.end()) return it->second;
  return property == "_Color" ? Color(1.0f) : Color(0.0f, 0.0f, 0.0f, 0.0f);
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const {
  auto it = textures_.find(property);
  return it != textures_.end() ? it->second : nullptr;
}

void Material::SetTexture(const std::string& property, std::shared_ptr<Texture> texture) {
  textures_[property] = std::move(texture);
  PictureChanges::Mark();
}

Color MaterialPropertyBlock::GetColor(const std::string& property, const Color& fallback) const {
  auto it = colors_.find(property);
  // Presence decides, not the value, so a colour set to zero still overrides the fallback.
  return it != colors_.end() ? it->second : fallback;
}

}  // namespace engine
