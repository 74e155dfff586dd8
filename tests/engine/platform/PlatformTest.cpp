#include <gtest/gtest.h>

#include "engine/app/Services.h"
#include "engine/core/Log.h"
#include "engine/platform/OpenUrl.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Vibrator.h"

namespace {

TEST(PlatformTest, DesktopIsNotAndroidAndHasNoVibrator) {
  engine::Services services;
  EXPECT_FALSE(engine::IsAndroid());
  EXPECT_EQ(engine::FindVibratorService(), nullptr);
}

TEST(PlatformTest, ServicesBuiltWithAPhonesPartsAnswerWithThem) {
  auto recording = std::make_shared<engine::RecordingVibrator>();
  {
    engine::ServiceSeams seams;
    seams.vibrator = recording;
    seams.android = true;
    engine::Services phone(std::move(seams));
    EXPECT_TRUE(engine::IsAndroid());
    EXPECT_EQ(engine::FindVibratorService(), recording);
    {
      // A set built inside it answers until it goes.
      engine::Services desktop;
      EXPECT_FALSE(engine::IsAndroid());
      EXPECT_EQ(engine::FindVibratorService(), nullptr);
    }
    EXPECT_TRUE(engine::IsAndroid());
    EXPECT_EQ(engine::FindVibratorService(), recording);
  }
  EXPECT_FALSE(engine::IsAndroid());
  EXPECT_NE(engine::FindVibratorService(), recording);
}

TEST(PlatformTest, OnlyWebStoreAndMailAddressesAreOpened) {
  struct Case {
    const char* address;
    bool openable;
  };
  const Case cases[] = {
      {"https://127.0.0.1:8443/privacy.html", true},
      {"HTTP://example.org", true},
      {"market://details?id=com.pulsetrack.game", true},
      {"mailto:team@example.org", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"/usr/bin/xterm", false},
      {"https://", false},
      {"https://example.org/\n--flag", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::IsOpenableUrl(c.address), c.openable) << c.address;
}

TEST(PlatformTest, RefusedAddressIsLoggedNotOpened) {
  engine::CaptureSink log;
  EXPECT_FALSE(engine::OpenUrl("file:///etc/passwd"));
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(log.Errors()[0].rfind(engine::kOpenUrlFailed, 0), 0u);
}

}  // namespace
