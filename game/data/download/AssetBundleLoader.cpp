/*
 * Finds bundle folders on the device and loads each bundle together with the bundles it depends
 * on. Initialize reads the manifest into the dependency map, which LoadAssetBundle then follows
 * recursively. Without a manifest a bundle is still loaded, but alone. The cache is shared by
 * direct requests and dependencies.
 */
#include "data/download/AssetBundleLoader.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/AppConstant.h"
#include "data/download/LoadAddress.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

namespace {
constexpr std::size_t kMaxManifestBytes = 4 * 1024 * 1024;
}  // namespace

std::string AssetBundleLoader::RunningPlatform() {
#if defined(__ANDROID__)
  return "Android";
#else
  // With an empty name Initialize logs that there is no manifest and stops.
  return "";
#endif
}

void AssetBundleLoader::Clear() {
  assetBundleDic.clear();
  // The manifest pointer stays, so LoadAssetBundle also checks that this map is not empty;
  // dependencies are followed again after the next Initialize.
  dependencieDic.clear();
}

std::shared_ptr<AssetBundle> AssetBundleLoader::LoadBundleFile(const std::string& assetName) const {
  std::filesystem::path folder = StripFileScheme(AppConstant::PersistentDataPath()) + "AssetBundles/Android/";
  // The fallback is for the whole folder: once the writable one exists, the shipped one is not
  // searched for single bundles.
  if (!std::filesystem::exists(folder)) folder = AppConstant::StreamingAsset() + "AssetBundles/Android/";
  const std::filesystem::path bundleFolder = folder / assetName;
  // An empty name would otherwise resolve to the parent folder, which is a directory and would
  // pass as a bundle.
  if (assetName.empty() || !std::filesystem::is_directory(bundleFolder)) return nullptr;
  return std::make_shared<AssetBundle>(AssetBundle{assetName, bundleFolder});
}

void AssetBundleLoader::Initialize() {
  std::filesystem::path manifestFile =
      StripFileScheme(AppConstant::PersistentDataPath()) + "AssetBundles/" + platform + "/" + platform;
  if (!std::filesystem::is_regular_file(manifestFile)) {
    manifestFile = AppConstant::StreamingAsset() + "AssetBundles/" + platform + "/" + platform;
  }
  // A folder, an unreadable or oversized file is no manifest, as a missing one is not.
  engine::FileRead file = engine::ReadFileChecked(manifestFile, kMaxManifestBytes);
  // With exceptions turned off, malformed or empty text gives a discarded value, tested below. The
  // contains test must precede the [] lookup, which would insert a missing key.
  nlohmann::json manifest = nlohmann::json::parse(file.bytes, nullptr, false);
  if (platform.empty() || !file.Ok() || manifest.is_discarded() || !manifest.contains("bundles") ||
      !manifest["bundles"].is_object()) {
    engine::Log::Error(kManifestNone);
    // Leaves before anything is changed, so an earlier manifest and its map stay in use.
    return;
  }
  auto loaded = std::make_shared<AssetBundleManifest>();
  for (const auto& [name, dependencies] : manifest["bundles"].items()) {
    std::vector<std::string> names;
    // A bundle whose value is not an array is still listed, with no dependencies; entries that are
    // not strings are skipped.
    if (dependencies.is_array()) {
      for (const auto& dependency : dependencies) {
        if (dependency.is_string()) names.push_back(dependency.get<std::string>());
      }
    }
    loaded->dependencies[name] = names;
  }
  dependencieDic.clear();
  for (const std::string& bundle : loaded->GetAllAssetBundles()) dependencieDic[bundle] = loaded->GetAllDependencies(bundle);
  assetBundleManifest = loaded;
}

void AssetBundleLoader::LoadAssetBundle(const std::string& assetName, const AssetBundleCallBack& callBack) {
  auto cached = assetBundleDic.find(assetName);
  if (cached != assetBundleDic.end()) {
    if (callBack) callBack(cached->second);
    return;
  }
  // A bundle that is not found is cached as null, so later calls get null without looking at the
  // disk until Clear.
  std::shared_ptr<AssetBundle> bundle = LoadBundleFile(assetName);
  // Cached before the dependencies, so a dependency cycle ends here.
  assetBundleDic[assetName] = bundle;
  if (assetBundleManifest && !dependencieDic.empty()) {
    // The [] lookup adds an empty list for an unlisted bundle. References into a std::map survive
    // insertions, so the recursive calls may add entries during this loop.
    for (const std::string& dependency : dependencieDic[assetName]) LoadAssetBundle(dependency, AssetBundleCallBack());
  }
  // Called last, so the dependencies have been through the cache by the time the handler runs.
  if (callBack) callBack(bundle);
}
