/*
 * Checks, against the discovered resources folder, that sprite lookups are answered from the
 * manager's own cache and that a missing atlas is remembered as missing. The manager is a
 * singleton, so what one test loads can still be cached in the next; the tests that expect a hit
 * and a miss use different atlas names.
 */
#include "data/download/AtlasManager.h"

#include <gtest/gtest.h>

#include "engine/core/AppFolders.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace {

class AtlasManagerTest : public ::testing::Test {
protected:
  void SetUp() override { engine::Resources::Get().SetRoot(engine::AppFolders::Discover(std::nullopt).resources); }
  engine::CaptureSink log;
};

TEST_F(AtlasManagerTest, SpritesComeFromTheCachedAtlasAndUnknownNamesGiveNone) {
  AtlasManager& atlases = AtlasManager::Instance();
  std::shared_ptr<engine::Sprite> star = atlases.LoadSprite("Common", "Star");
  ASSERT_NE(star, nullptr);
  engine::SpriteAtlas::ClearCache();  // the manager's own cache answers from here on
  EXPECT_EQ(atlases.LoadSprite("Common", "Star"), star);
  EXPECT_EQ(atlases.LoadSprite("Common", "NoSuchSprite"), nullptr);
  // A name absent from a loaded atlas is an ordinary null result, not an error.
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(AtlasManagerTest, AMissingAtlasIsLoggedOnceAndCachedAsMissing) {
  AtlasManager& atlases = AtlasManager::Instance();
  EXPECT_EQ(atlases.LoadSprite("Nowhere", "Star"), nullptr);
  // A second load attempt here would log again and break the exact one-entry list below.
  EXPECT_EQ(atlases.LoadSprite("Nowhere", "Star"), nullptr);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"the atlas is missing: Nowhere"});
}

}  // namespace
