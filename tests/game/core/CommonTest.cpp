/*
 * Checks a screen-shape figure against worked numbers and the storage path strings against folders
 * inside a temporary directory. The path getters read the folders installed by AppFolders::Set, so
 * that call has to come before them.
 */
#include "core/Common.h"

#include <gtest/gtest.h>

#include "core/AppConstant.h"
#include "engine/core/AppFolders.h"
#include "support/GameHarness.h"

namespace {

TEST(Common, AspectRatioMeasuresDistanceFromTheDesignShape) {
  struct Case {
    int width, height;
    float expected;
  };
  // Taking height over width as the shape, 720x1560 gives 2.1667 and 1080x1920 gives 1.7778; the
  // larger divided by the smaller is 1.21875, so a perfect match is 1.
  const Case cases[] = {{720, 1560, 1.0f}, {1080, 1920, 1.21875f}, {1080, 2400, 1.025641f}, {1560, 720, 4.6944447f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(Common::ComputeAspectRatio(c.width, c.height), c.expected, 1e-4f) << c.width << "x" << c.height;
  }
}

TEST(Common, StoragePathsCarryTheirPrefixesAndTemplates) {
  testing_support::TempDir dir;
  engine::AppFolders folders;
  folders.packagedData = dir.Path() / "packaged";
  folders.writableData = dir.Path() / "writable";
  folders.installData = dir.Path() / "install";
  engine::AppFolders::Set(folders);

  EXPECT_EQ(AppConstant::PersistentDataPath(), "file://" + folders.writableData.string() + "/");
  EXPECT_EQ(AppConstant::DataPath(), "file://" + folders.installData.string() + "/");
  EXPECT_EQ(AppConstant::StreamingAsset(), folders.packagedData.string() + "/");
  EXPECT_EQ(AppConstant::JsonDataPath(), folders.writableData.string() + "/json/");
  EXPECT_EQ(Common::StreamingAssets(), folders.packagedData.string() + "/Song/{0}.mp3");

  // Has to run before the next call, which creates the Song folder as a side effect.
  EXPECT_FALSE(std::filesystem::exists(folders.writableData / "Song"));
  EXPECT_EQ(Common::ApplicationPersistentPath(), folders.writableData.string() + "/Song/{0}.mp3");
  EXPECT_TRUE(std::filesystem::is_directory(folders.writableData / "Song"));
}

}  // namespace
