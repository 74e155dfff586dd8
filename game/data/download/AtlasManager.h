#pragma once
// A cache of sprite atlases loaded by name from the resources ("Atlas/<name>");
// the screens take their sprites from it.
#include <map>
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "engine/render/Sprite.h"

class AtlasManager : public Singleton<AtlasManager> {
public:
  static constexpr const char* kAtlasMissing = "the atlas is missing: ";

  /// The sprite `imgName` of the atlas `atlasName`, or nullptr when the atlas
  /// does not hold it. The atlas is loaded on its first request and cached,
  /// a missing one too (logged once).
  std::shared_ptr<engine::Sprite> LoadSprite(const std::string& atlasName, const std::string& imgName);
  /// The same from the asset bundle named `atlasName` (its "<atlasName>.png"
  /// and ".json" files).
  std::shared_ptr<engine::Sprite> LoadAssetBundleSprite(const std::string& atlasName, const std::string& spriteName);
  /// Empties the cache.
  void Dispose() override { spriteDic.clear(); }

private:
  friend class Singleton<AtlasManager>;
  AtlasManager() = default;

  std::map<std::string, std::shared_ptr<engine::SpriteAtlas>> spriteDic;
};
