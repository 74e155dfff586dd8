// Timestamps in the local time zone, the new-day test and the rating prompt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "ProfileTestSupport.h"
#include "data/profile/ProfileTime.h"
#include "data/profile/UserDataManager.h"

namespace {

// The time zone belongs to the whole process, so SetUp and TearDown pair up to keep the change out
// of other tests.
class ProfileTime : public testing::Test {
protected:
  // Eight hours east of UTC without daylight saving, so local dates differ from UTC ones.
  void SetUp() override {
    // In a POSIX TZ string the offset counts westward, so -8 means eight hours east.
    setenv("TZ", "CST-8", 1);
    tzset();
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
  /// The instant of a local wall-clock time.
  static std::time_t Local(int year, int month, int day, int hour) {
    // tm counts years from 1900 and months from 0; the negative tm_isdst leaves the daylight
    // saving question to mktime.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_isdst = -1;
    return std::mktime(&t);
  }
};

TEST_F(ProfileTime, TimestampsCountFromTheLocalEpoch) {
  EXPECT_EQ(ToTimestamp(0), 0) << "the epoch is 1970-01-01 00:00 UTC read as local time";
  EXPECT_EQ(ToTimestamp(Local(1970, 1, 2, 8)), 86400) << "local 08:00 is the epoch's wall-clock time";
  // Local midnight is 16 hours after the epoch instant, so the result is 57600.
  EXPECT_EQ(ToTimestamp(Local(1970, 1, 2, 0)), 86400 - 8 * 3600);
}

TEST_F(ProfileTime, NewDayComparesYearThenMonthThenDay) {
  struct Case {
    const char* what;
    std::time_t recorded;
    std::time_t now;
    bool newDay;
  };
  // A day is new when the year, the month or the day of the month is greater than the recorded
  // one, each compared by itself. Going back from March 15 to February 20 counts because 20 > 15;
  // February 10 does not, since no part is greater.
  const Case cases[] = {
      {"across a year end", Local(2023, 12, 31, 23), Local(2024, 1, 1, 0), true},
      {"same day", Local(2024, 5, 3, 1), Local(2024, 5, 3, 23), false},
      {"next day", Local(2024, 5, 3, 23), Local(2024, 5, 4, 0), true},
      {"clock set back a month, later day", Local(2024, 3, 15, 12), Local(2024, 2, 20, 12), true},
      {"clock set back a month, earlier day", Local(2024, 3, 15, 12), Local(2024, 2, 10, 12), false},
      {"clock set back a year, earlier month", Local(2025, 1, 1, 12), Local(2024, 6, 1, 12), true},
      {"clock set back a year, same day of year", Local(2025, 6, 1, 12), Local(2024, 6, 1, 12), false},
      {"a new profile's zero", 0, Local(2024, 6, 1, 12), true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsNewDay(ToTimestamp(c.recorded), c.now), c.newDay) << c.what;
}

TEST_F(ProfileTime, TheRatingPromptNeedsANewDayThreeRunsAndNoRating) {
  ProfileSandbox sandbox;
  UserDataManager& manager = UserDataManager::Instance();
  manager.UpdatePlayGameCount();
  manager.UpdatePlayGameCount();
  EXPECT_FALSE(manager.IsRate()) << "two runs";
  manager.UpdatePlayGameCount();
  EXPECT_TRUE(manager.IsRate()) << "three runs and a timestamp of 0";
  manager.UpdateRateTimestamp();
  EXPECT_FALSE(manager.IsRate()) << "already prompted today";
  // The clock runs on between the two calls, so a few seconds of difference are allowed.
  EXPECT_NEAR(sandbox.Stored().rateTimestamp, ToTimestamp(), 5);
  manager.UpdateRateState(1);
  EXPECT_FALSE(manager.IsRate());
}

TEST_F(ProfileTime, YesterdaysPromptAllowsTodaysOne) {
  ProfileSandbox sandbox;
  UserData data;
  data.playGameCount = 3;
  // With no daylight saving, 86400 seconds back is always the previous local date.
  data.rateTimestamp = ToTimestamp(std::time(nullptr) - 86400);
  JsonDataTool::WriteJson("user.rudarir", data);
  EXPECT_TRUE(UserDataManager::Instance().IsRate());
}

}  // namespace
