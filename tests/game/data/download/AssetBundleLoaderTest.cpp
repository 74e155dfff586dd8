/*
 * Checks that the bundle loader finds bundles as folders, pulls in the dependencies listed in a
 * manifest and serves repeated requests from its cache. Each test lays out the folders, calls
 * Initialize to read the manifest, then loads bundles. Deleting a folder between two loads tells
 * the cache from the disk: a bundle that still arrives must have been loaded before.
 */
#include "data/download/AssetBundleLoader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/AppFolders.h"
#include "engine/core/Log.h"
#include "support/GameHarness.h"

namespace {

class AssetBundleLoaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine::AppFolders folders;
    folders.packagedData = dir_.Path() / "packaged";
    folders.writableData = dir_.Path() / "writable";
    folders.installData = dir_.Path();
    engine::AppFolders::Set(folders);
    // The manifest is a file inside this folder and carries the folder's own name.
    bundles_ = folders.writableData / "AssetBundles" / "Android";
  }
  void WriteManifest(const std::string& text) {
    std::filesystem::create_directories(bundles_);
    std::ofstream(bundles_ / "Android") << text;
  }
  // An empty folder is enough for the loader to hand over a bundle.
  void MakeBundle(const std::string& name) { std::filesystem::create_directories(bundles_ / name); }
  /// The bundle `loader` hands over for `name`, null when it has none.
  static std::shared_ptr<AssetBundle> Load(AssetBundleLoader& loader, const std::string& name) {
    std::shared_ptr<AssetBundle> handed;
    bool called = false;
    loader.LoadAssetBundle(name, [&](std::shared_ptr<AssetBundle> bundle) {
      handed = std::move(bundle);
      called = true;
    });
    EXPECT_TRUE(called) << name;
    return handed;
  }

  testing_support::TempDir dir_;
  std::filesystem::path bundles_;
  engine::CaptureSink log_;
};

TEST_F(AssetBundleLoaderTest, ABundleBringsItsDependenciesIntoTheCacheAndACycleEnds) {
  // The lists of shop and common name each other, so loading would never end if the loader
  // followed dependencies it had already begun.
  WriteManifest(R"({"bundles": {"shop": ["common", "icons"], "common": ["shop"], "icons": []}})");
  for (const char* name : {"shop", "common", "icons"}) MakeBundle(name);
  AssetBundleLoader loader("Android");
  loader.Initialize();
  EXPECT_FALSE(log_.HasError(AssetBundleLoader::kManifestNone));

  std::shared_ptr<AssetBundle> shop = Load(loader, "shop");
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->folder, bundles_ / "shop");
  // The dependencies were loaded with it: they come from the cache once their folders are gone.
  std::filesystem::remove_all(bundles_ / "common");
  std::filesystem::remove_all(bundles_ / "icons");
  for (const char* name : {"common", "icons"}) {
    std::shared_ptr<AssetBundle> dependency = Load(loader, name);
    ASSERT_NE(dependency, nullptr) << name;
    EXPECT_EQ(dependency->name, name);
  }
  // Equal pointers mean that the second request got the cached object, not a new one for the same
  // folder.
  EXPECT_EQ(Load(loader, "shop"), shop);
}

TEST_F(AssetBundleLoaderTest, AManifestThatCannotBeReadIsLoggedAndBundlesLoadWithoutDependencies) {
  struct Case {
    const char* name;
    std::string platform;
    std::string manifest;  // empty: no manifest file
  };
  const Case cases[] = {
      {"no manifest file", "Android", ""},
      {"not JSON", "Android", "{bundles"},
      {"no bundle list", "Android", R"({"assets": {}})"},
      {"a platform without bundles", "", R"({"bundles": {"shop": ["common"]}})"},
  };
  for (const Case& c : cases) {
    // Folders and log are reset for each case, so that neither a manifest nor an error from the
    // previous one can satisfy the checks.
    std::filesystem::remove_all(bundles_);
    if (!c.manifest.empty()) WriteManifest(c.manifest);
    MakeBundle("shop");
    MakeBundle("common");
    log_.Clear();
    AssetBundleLoader loader(c.platform);
    loader.Initialize();
    EXPECT_TRUE(log_.HasError(AssetBundleLoader::kManifestNone)) << c.name;
    ASSERT_NE(Load(loader, "shop"), nullptr) << c.name;
    // Removed only after shop is loaded: had common come along as a dependency, the cache would
    // still deliver it and the next check would fail.
    std::filesystem::remove_all(bundles_ / "common");
    EXPECT_EQ(Load(loader, "common"), nullptr) << c.name << ": loaded as a dependency";
  }
}

}  // namespace
