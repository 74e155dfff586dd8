/*
 * Finds sprites by atlas and image name in two sources. LoadSprite keeps resource atlases in
 * spriteDic after their first request, while LoadAssetBundleSprite reads the JSON and PNG from the
 * bundle's folder on each delivery and leaves that cache alone. A null bundle yields nullptr with
 * no log entry from here.
 */
#include "data/download/AtlasManager.h"

#include <fstream>
#include <sstream>

#include "data/download/AssetBundleManager.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace {
constexpr const char* kAtlasFolder = "Atlas/";
constexpr const char* kBundleAtlasBroken = "the atlas in the bundle could not be read: ";
}  // namespace

std::shared_ptr<engine::Sprite> AtlasManager::LoadSprite(const std::string& atlasName, const std::string& imgName) {
  auto it = spriteDic.find(atlasName);
  if (it == spriteDic.end()) {
    std::shared_ptr<engine::SpriteAtlas> atlas = engine::SpriteAtlas::Load(kAtlasFolder + atlasName);
    if (!atlas) engine::Log::Error(kAtlasMissing + atlasName);
    // A null atlas is stored as well, so later requests for a missing one skip both the load and
    // the log until Dispose empties the map.
    it = spriteDic.emplace(atlasName, std::move(atlas)).first;
  }
  return it->second ? it->second->GetSprite(imgName) : nullptr;
}

std::shared_ptr<engine::Sprite> AtlasManager::LoadAssetBundleSprite(const std::string& atlasName,
                                                                    const std::string& spriteName) {
  std::shared_ptr<engine::Sprite> sprite;
  AssetBundleManager::Instance().LoadAssetBundle(atlasName, [&](std::shared_ptr<AssetBundle> bundle) {
    if (!bundle) return;
    std::ifstream in(bundle->folder / (atlasName + ".json"), std::ios::binary);
    std::ostringstream json;
    json << in.rdbuf();
    std::shared_ptr<engine::Texture> texture = engine::Texture::Load(bundle->folder / (atlasName + ".png"));
    // A JSON file that did not open leaves the stream failed, so this one test covers both files.
    if (!in || !texture) {
      engine::Log::Error(kBundleAtlasBroken + atlasName);
      return;
    }
    try {
      sprite = engine::SpriteAtlas::Parse(json.str(), texture)->GetSprite(spriteName);
    } catch (const std::exception& e) {
      engine::Log::Error(kBundleAtlasBroken + atlasName + ": " + e.what());
    }
  });
  return sprite;
}
