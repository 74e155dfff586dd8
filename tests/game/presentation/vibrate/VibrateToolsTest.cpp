#include <gtest/gtest.h>

#include "core/GameManagers.h"
#include "data/profile/UserDataManager.h"
#include "engine/app/Services.h"
#include "engine/core/AppFolders.h"
#include "engine/core/Settings.h"
#include "engine/platform/Vibrator.h"
#include "presentation/vibrate/VibrateTools.h"
#include "support/GameHarness.h"

namespace {

// The profile in a temp folder, and engine services whose vibrator (when
// the test gives one) records what it was asked.
class VibrateToolsTest : public ::testing::Test {
protected:
  void Use(std::shared_ptr<engine::VibratorService> vibrator) {
    engine::ServiceSeams seams;
    seams.vibrator = std::move(vibrator);
    services_.reset();
    services_ = std::make_unique<engine::Services>(std::move(seams));
    engine::AppFolders folders;
    folders.writableData = dir_.Path();
    folders.installData = dir_.Path();
    engine::AppFolders::Set(folders);
    engine::Settings::Get().Set("profileKey", "Pt8x3Kq1");
    engine::Settings::Get().Set("profileIv", "Rv5m2Lz9");
  }
  testing_support::TempDir dir_;
  GameManagers managers_;
  std::unique_ptr<engine::Services> services_;
};

TEST_F(VibrateToolsTest, OnlyVibrationSettingOneReachesTheService) {
  auto vibrator = std::make_shared<engine::RecordingVibrator>();
  Use(vibrator);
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
  Use(nullptr);
  UserDataManager::Instance().UpdateVibrate(1);
  VibrateTools::Instance().StartVibrate(20);
  VibrateTools::Instance().Cancel();
  // Services built later with a vibrator are not used: the look-up happens once.
  auto vibrator = std::make_shared<engine::RecordingVibrator>();
  Use(vibrator);
  VibrateTools::Instance().StartVibrate(20);
  EXPECT_TRUE(vibrator->vibrations.empty());
}

TEST_F(VibrateToolsTest, AServiceGoneAfterTheLookUpIsNeverCalled) {
  std::weak_ptr<engine::RecordingVibrator> first;
  {
    auto vibrator = std::make_shared<engine::RecordingVibrator>();
    first = vibrator;
    Use(std::move(vibrator));
  }
  UserDataManager::Instance().UpdateVibrate(1);
  VibrateTools::Instance().StartVibrate(20);
  ASSERT_EQ(first.lock()->vibrations, std::vector<std::int64_t>{20});
  // The services that owned the vibrator go; the tools kept a handle to it,
  // which now reads empty: the requests are ignored, nothing freed is called.
  auto second = std::make_shared<engine::RecordingVibrator>();
  Use(second);
  ASSERT_TRUE(first.expired());
  VibrateTools::Instance().StartVibrate(30);
  VibrateTools::Instance().Cancel();
  EXPECT_TRUE(second->vibrations.empty());
  EXPECT_EQ(second->cancels, 0);
}

}  // namespace
