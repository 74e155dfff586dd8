#include <gtest/gtest.h>

#include "data/profile/UserDataManager.h"
#include "engine/core/AppFolders.h"
#include "engine/core/Settings.h"
#include "engine/platform/Vibrator.h"
#include "presentation/vibrate/VibrateTools.h"
#include "support/GameHarness.h"

namespace {

class VibrateToolsTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine::AppFolders folders;
    folders.writableData = dir_.Path();
    folders.installData = dir_.Path();
    engine::AppFolders::Set(folders);
    engine::Settings::Get().Set("profileKey", "Pt8x3Kq1");
    engine::Settings::Get().Set("profileIv", "Rv5m2Lz9");
  }
  testing_support::TempDir dir_;
};

TEST_F(VibrateToolsTest, OnlyVibrationSettingOneReachesTheService) {
  auto recording = std::make_unique<engine::RecordingVibrator>();
  auto* vibrator = recording.get();
  engine::InstallVibratorService(std::move(recording));
  struct Case {
    int setting;
    std::vector<std::int64_t> expected;
  };
  for (const Case& c : {Case{1, {30}}, Case{0, {}}, Case{2, {}}, Case{-1, {}}}) {
    SCOPED_TRACE(c.setting);
    vibrator->vibrations.clear();
    UserDataManager::Instance().UpdateVibrate(c.setting);
    VibrateTools::Instance().StartVibrate(30);
    EXPECT_EQ(vibrator->vibrations, c.expected);
  }
  VibrateTools::Instance().Cancel();
  EXPECT_EQ(vibrator->cancels, 1);
}

TEST_F(VibrateToolsTest, WithoutAServiceRequestsAreIgnored) {
  UserDataManager::Instance().UpdateVibrate(1);
  VibrateTools::Instance().StartVibrate(20);
  VibrateTools::Instance().Cancel();
  // A service installed after the look-up is not used: the look-up happens once.
  auto recording = std::make_unique<engine::RecordingVibrator>();
  auto* vibrator = recording.get();
  engine::InstallVibratorService(std::move(recording));
  VibrateTools::Instance().StartVibrate(20);
  EXPECT_TRUE(vibrator->vibrations.empty());
}

}  // namespace
