/*
 * Steps the timer service by hand and checks when its callbacks run. Each step is given game
 * seconds and real seconds, and a timer counts one of the two. Within a step a timer reports its
 * elapsed time first and completes afterwards, so a cancel or an exception in the report stops the
 * completion.
 */
#include "engine/timer/TimerService.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"

namespace {

using engine::Timer;
using engine::TimerClock;
using engine::TimerService;

class TimerServiceTest : public testing::Test {
protected:
  // The service is shared by all tests, and their callbacks refer to locals that are gone by now.
  // Cancelling comes before the last step, so that step can't run any of them.
  ~TimerServiceTest() override {
    TimerService::Get().CancelAll();
    TimerService::Get().Step(0, 0);
  }
  static void Step(float game, float real) { TimerService::Get().Step(game, real); }

  engine::CaptureSink log_;
};

TEST_F(TimerServiceTest, FiresOnceWhenDueAfterReportingTheSecondsElapsedEachFrame) {
  std::vector<float> progress;
  int fired = 0;
  // Elapsed time goes 0.4, 0.8, then 1.2 held at 1.0, where the timer fires. The fourth step finds
  // it released and reports nothing.
  Timer timer = TimerService::Get().Start(1.0f, [&] { ++fired; }, [&](float e) { progress.push_back(e); });
  Step(0.4f, 0.4f);
  Step(0.4f, 0.4f);
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(timer.IsActive());
  Step(0.4f, 0.4f);
  Step(0.4f, 0.4f);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(timer.IsActive());
  ASSERT_EQ(progress.size(), 3u);
  EXPECT_FLOAT_EQ(progress[1], 0.8f);
  EXPECT_FLOAT_EQ(progress[2], 1.0f);  // never past the duration
  EXPECT_EQ(TimerService::Get().ActiveCount(), 0u);
}

TEST_F(TimerServiceTest, GameTimeStopsWithTheClockButRealTimeGoesOn) {
  int game = 0, real = 0;
  TimerService::Get().Start(1.0f, [&] { ++game; });
  TimerService::Get().Start(1.0f, [&] { ++real; }, {}, TimerClock::Real);
  // Five steps of 0.25 make 1.25 real seconds, enough for the real timer to fire once.
  for (int i = 0; i < 5; ++i) Step(0.0f, 0.25f);  // time scale 0: no game time passes
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
  Step(1.0f, 1.0f);
  EXPECT_EQ(game, 1);
}

TEST_F(TimerServiceTest, CancelledTimersRunNoCallbackAgain) {
  int calls = 0;
  Timer timer = TimerService::Get().Start(1.0f, [&] { ++calls; }, [&](float) { ++calls; });
  Step(0.5f, 0.5f);
  timer.Cancel();
  EXPECT_FALSE(timer.IsActive());
  Step(1.0f, 1.0f);
  // The one call is the progress report at 0.5, made before the cancel.
  EXPECT_EQ(calls, 1);
  timer.Cancel();  // cancelling a released timer is harmless
}

TEST_F(TimerServiceTest, CancellingFromTheLastProgressCallbackPreventsTheCompletion) {
  int fired = 0;
  // Declared before it is assigned so that the callback can refer to the handle.
  Timer timer;
  timer = TimerService::Get().Start(1.0f, [&] { ++fired; }, [&](float e) {
    if (e >= 1.0f) timer.Cancel();
  });
  Step(2.0f, 2.0f);
  EXPECT_EQ(fired, 0);
}

TEST_F(TimerServiceTest, ZeroDurationFiresAtTheNextStep) {
  int fired = 0;
  TimerService::Get().Start(0.0f, [&] { ++fired; });
  // A negative duration counts as zero. Neither timer fires inside Start itself.
  TimerService::Get().Start(-1.0f, [&] { ++fired; });
  EXPECT_EQ(fired, 0);
  Step(0.0f, 0.0f);
  EXPECT_EQ(fired, 2);
}

TEST_F(TimerServiceTest, TimersStartedInACallbackStartCountingAtTheNextStep) {
  std::vector<float> later;
  TimerService::Get().Start(0.5f, [&] {
    // The inner timer gets no share of the step that started it, so its first report is 0.5 from
    // the step after.
    TimerService::Get().Start(1.0f, {}, [&](float e) { later.push_back(e); });
  });
  Step(0.5f, 0.5f);
  EXPECT_TRUE(later.empty());
  Step(0.5f, 0.5f);
  EXPECT_EQ(later, (std::vector<float>{0.5f}));
}

TEST_F(TimerServiceTest, AThrowingCallbackIsLoggedAndOtherTimersGoOn) {
  int other = 0, skipped = 0;
  TimerService::Get().Start(0.5f, [&] { ++skipped; }, [](float) { throw std::runtime_error("bad progress"); });
  TimerService::Get().Start(0.5f, [] { throw std::logic_error("bad done"); });
  TimerService::Get().Start(0.5f, [&] { ++other; });
  Step(1.0f, 1.0f);
  EXPECT_TRUE(log_.HasError("timer callback failed: bad progress"));
  EXPECT_TRUE(log_.HasError("timer callback failed: bad done"));
  EXPECT_EQ(skipped, 0);  // its completion was part of the failed dispatch
  EXPECT_EQ(other, 1);
  EXPECT_EQ(TimerService::Get().ActiveCount(), 0u);
}

}  // namespace
