#pragma once
// Our asset-bundle format: a bundle is a folder of prefab files named after
// the bundle; the manifest is a JSON file
//   {"bundles": {"<bundle>": ["<dependency>", ...], ...}}
// listing every bundle with the full list of bundles it depends on.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Callback.h"

struct AssetBundle {
  std::string name;
  /// The bundle's folder; its prefabs are the files in it.
  std::filesystem::path folder;
};

struct AssetBundleManifest {
  std::map<std::string, std::vector<std::string>> dependencies;
  std::vector<std::string> GetAllAssetBundles() const {
    std::vector<std::string> names;
    for (const auto& entry : dependencies) names.push_back(entry.first);
    return names;
  }
  std::vector<std::string> GetAllDependencies(const std::string& bundle) const {
    auto it = dependencies.find(bundle);
    return it == dependencies.end() ? std::vector<std::string>{} : it->second;
  }
};

using AssetBundleCallBack = engine::Callback<std::shared_ptr<AssetBundle>>;
