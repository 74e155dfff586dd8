#pragma once
// Asset bundles read synchronously from the bundle folder, each with the
// bundles it depends on, as the bundle manifest lists them; loaded bundles
// are cached by name.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/download/AssetBundle.h"

class AssetBundleLoader {
public:
  static constexpr const char* kManifestNone = "initlize failed the mainfest is none";

  /// `platform` names the bundle folder of the running platform; empty when it has none.
  explicit AssetBundleLoader(std::string platform = RunningPlatform()) : platform(std::move(platform)) {}

  /// Loads the bundle manifest and the dependency map.
  void Initialize();
  /// Loads the bundle `assetName` and its dependencies and hands it to `callBack`.
  void LoadAssetBundle(const std::string& assetName, const AssetBundleCallBack& callBack);
  /// Empties the bundle cache and the dependency map.
  void Clear();

  /// The running platform's bundle folder name; none on the desktop builds.
  static std::string RunningPlatform();

private:
  std::shared_ptr<AssetBundle> LoadBundleFile(const std::string& assetName) const;

  std::string platform;
  std::map<std::string, std::shared_ptr<AssetBundle>> assetBundleDic;
  std::map<std::string, std::vector<std::string>> dependencieDic;
  std::shared_ptr<AssetBundleManifest> assetBundleManifest;
};
