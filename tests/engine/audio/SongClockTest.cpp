// The song clock against a virtual device that calls back in 1024-frame
// buffers, each up to 2 ms early or late: what the clock says is compared
// with the clip frame that the captured output shows the listener hearing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "AudioTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

namespace {

constexpr int kRate = 44100;
// Jitter of the callbacks plus a frame of rounding: the filter averages the
// jitter out, so the clock stays well inside it.
constexpr double kBoundSeconds = 0.0025;
// Output latency (one buffer), a callback period and the jitter.
constexpr double kSettleSeconds = 0.06;

class SongClockTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine::VirtualAudioConfig config;
    config.rate = kRate;
    config.callbackFrames = 1024;
    config.jitterSeconds = 0.002;
    config.capture = true;
    config.seed = 7;
    device_ = &engine::AudioSystem::Get().StartVirtual(config);
    engine::AudioSystem::Get().SetUserOffsetMs(0.0);
    source_.SetClip(audiotest::PositionCodedClip(60 * kRate));
  }

  // Advances in uneven frame-sized steps, checking at every step that the
  // clock never goes back and stays within the bound of what is heard. After
  // a jump the old audio is still heard for a latency: `settle` seconds pass
  // before the comparison with it starts.
  void RunChecked(double seconds, double pitch = 1.0, double settle = 0.0) {
    const double end = device_->Now() + seconds;
    const double compareFrom = device_->Now() + settle;
    while (device_->Now() < end) {
      device_->Advance(std::uniform_real_distribution<double>(0.001, 0.02)(random_));
      const double clock = source_.Time();
      EXPECT_GE(clock, last_) << "clock went back at device time " << device_->Now();
      last_ = clock;
      if (device_->Now() < compareFrom) continue;
      if (auto heard = audiotest::HeardClipFrame(*device_)) {
        const double truth = static_cast<double>(*heard) / kRate;
        EXPECT_NEAR(clock, truth, kBoundSeconds * pitch) << "at device time " << device_->Now();
        ++checked_;
      }
    }
  }

  engine::VirtualAudioDevice* device_ = nullptr;
  engine::AudioSource source_;
  std::mt19937 random_{3};
  double last_ = 0.0;
  int checked_ = 0;
};

TEST_F(SongClockTest, NeverGoesBackAndMatchesWhatIsHeardUnderJitter) {
  source_.Play();
  RunChecked(5.0);
  EXPECT_GT(checked_, 200);
  EXPECT_NEAR(source_.Time(), 5.0 - device_->OutputLatency(), 0.03);
}

TEST_F(SongClockTest, StaysAtTheStartUntilTheFirstFrameIsHeard) {
  device_->Advance(0.5);
  source_.Play();
  EXPECT_EQ(source_.Time(), 0.0);
  // The first block is mixed at the next callback and heard a latency later.
  device_->Advance(0.01);
  EXPECT_EQ(source_.Time(), 0.0);
  RunChecked(1.0);
}

TEST_F(SongClockTest, PauseHoldsThePositionAndPlayContinuesFromIt) {
  source_.Play();
  RunChecked(2.0);
  source_.Pause();
  const double paused = source_.Time();
  EXPECT_GE(paused, last_);
  EXPECT_FALSE(source_.IsPlaying());
  device_->Advance(0.7);
  EXPECT_EQ(source_.Time(), paused);

  source_.Play();
  EXPECT_EQ(source_.Time(), paused);
  last_ = paused;
  RunChecked(1.5);
  // What the listener hears after the pause starts exactly at the paused frame:
  // the first audible frame after the resume carries it.
  const auto& captured = device_->Captured();
  const auto pausedFrame = static_cast<std::int64_t>(std::llround(paused * kRate));
  std::int64_t resumed = -1;
  for (std::int64_t f = static_cast<std::int64_t>(2.0 * kRate); f < static_cast<std::int64_t>(captured.size() / 2); ++f) {
    auto before = audiotest::DecodeFrame(captured, f - 1);
    auto now = audiotest::DecodeFrame(captured, f);
    if (!before && now) {
      resumed = *now;
      break;
    }
  }
  EXPECT_EQ(resumed, pausedFrame);
}

TEST_F(SongClockTest, SeekReanchorsAtOnceForwardAndBack) {
  source_.Play();
  RunChecked(1.0);
  for (double target : {20.0, 3.0}) {
    source_.SetTime(target);
    EXPECT_DOUBLE_EQ(source_.Time(), target);
    last_ = target;
    RunChecked(1.0, 1.0, kSettleSeconds);
    EXPECT_NEAR(source_.Time(), target + 1.0 - device_->OutputLatency(), 0.03);
  }
}

TEST_F(SongClockTest, PitchTwoAdvancesTwiceAsFast) {
  source_.SetPitch(2.0f);
  source_.Play();
  RunChecked(1.0, 2.0);
  const double t0 = device_->Now();
  const double c0 = source_.Time();
  RunChecked(2.0, 2.0);
  const double rate = (source_.Time() - c0) / (device_->Now() - t0);
  EXPECT_NEAR(rate, 2.0, 0.005);
}

TEST_F(SongClockTest, PitchChangeWhilePlayingBendsTheClockWithoutAJump) {
  source_.Play();
  RunChecked(1.0);
  source_.SetPitch(2.0f);
  RunChecked(1.0, 2.0);
  source_.SetPitch(0.5f);
  RunChecked(1.0, 2.0);
  EXPECT_GT(checked_, 100);
}

TEST_F(SongClockTest, UserOffsetDelaysTheClockByThatMuch) {
  engine::AudioSystem::Get().SetUserOffsetMs(100.0);
  source_.Play();
  device_->Advance(2.0);
  const double heard = static_cast<double>(*audiotest::HeardClipFrame(*device_)) / kRate;
  EXPECT_NEAR(source_.Time(), heard - 0.1, kBoundSeconds);
}

TEST_F(SongClockTest, UserOffsetIsClampedToItsRange) {
  auto& mixer = engine::AudioSystem::Get().GetMixer();
  engine::AudioSystem::Get().SetUserOffsetMs(5000.0);
  EXPECT_DOUBLE_EQ(mixer.UserOffset(), 1.0);
  engine::AudioSystem::Get().SetUserOffsetMs(-900.0);
  EXPECT_DOUBLE_EQ(mixer.UserOffset(), -0.2);
}

TEST_F(SongClockTest, LoopingClockWrapsToTheStart) {
  source_.SetClip(audiotest::PositionCodedClip(kRate));  // 1 s
  source_.SetLoop(true);
  source_.Play();
  device_->Advance(2.5);
  const double heard = static_cast<double>(*audiotest::HeardClipFrame(*device_)) / kRate;
  EXPECT_NEAR(source_.Time(), heard, kBoundSeconds);
  EXPECT_LT(source_.Time(), 1.0);
  EXPECT_TRUE(source_.IsPlaying());
}

TEST_F(SongClockTest, ClipRunningOutStopsAndRewinds) {
  source_.SetClip(audiotest::PositionCodedClip(kRate / 2));
  source_.Play();
  device_->Advance(1.0);
  EXPECT_FALSE(source_.IsPlaying());
  EXPECT_EQ(source_.Time(), 0.0);
}

}  // namespace
