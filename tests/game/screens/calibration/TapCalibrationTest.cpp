// The calibration's tap test on its own: which click a tap belongs to, the
// practice taps, the outliers, and when the taps are too uneven to tell.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "screens/calibration/MetronomeClip.h"
#include "screens/calibration/TapCalibration.h"

namespace {

/// Taps at the given errors (seconds) after successive clicks, as the clock of
/// a looping 4-beat clip reads them (it wraps every 2 s).
TapCalibration TapsAt(const std::vector<double>& errors) {
  TapCalibration taps;
  for (std::size_t k = 0; k < errors.size(); ++k) {
    const double click = static_cast<double>((k + 1) % 4) * TapCalibration::kBeatSeconds;
    double clock = click + errors[k];
    if (clock < 0.0) clock += 4 * TapCalibration::kBeatSeconds;
    taps.AddTap(clock);
  }
  return taps;
}

TEST(TapCalibrationTest, ATapBelongsToTheNearestClickAcrossTheLoopOfTheClip) {
  struct Case {
    const char* name;
    double clock;
    double error;
  } cases[] = {
      {"40 ms after the second click", 0.54, 0.04},
      {"40 ms before the bar's first click, read at the end of the loop", 1.96, -0.04},
      {"just before half a beat late", 0.24, 0.24},
      {"just past half a beat: early for the next click", 0.26, -0.24},
  };
  for (const Case& c : cases) EXPECT_NEAR(TapCalibration::TapError(c.clock), c.error, 1e-9) << c.name;
}

TEST(TapCalibrationTest, TapsFortyMillisecondsLateGiveFortyMilliseconds) {
  // A real hand: a few milliseconds either way around 40.
  const std::vector<double> errors = {0.041, 0.037, 0.043, 0.040, 0.038, 0.042, 0.039, 0.044,
                                      0.036, 0.041, 0.040, 0.043, 0.037, 0.039, 0.042, 0.040};
  TapCalibration taps = TapsAt(errors);
  ASSERT_TRUE(taps.Done());
  ASSERT_TRUE(taps.Delay().has_value());
  EXPECT_NEAR(*taps.Delay(), 0.040, 0.002);
}

TEST(TapCalibrationTest, PracticeTapsAndOutliersAreLeftOut) {
  // Four wild practice taps, then twelve at 40 ms of which three are off:
  // a missed click, a tap a beat's third early and one 190 ms late.
  std::vector<double> errors = {0.200, -0.200, 0.150, 0.120};
  for (int k = 0; k < 12; ++k) errors.push_back(0.040);
  errors[6] = -0.210;
  errors[9] = -0.160;
  errors[13] = 0.230;
  TapCalibration taps = TapsAt(errors);
  EXPECT_EQ(taps.KeptErrors().size(), 9u);
  ASSERT_TRUE(taps.Delay().has_value());
  EXPECT_NEAR(*taps.Delay(), 0.040, 1e-9);
}

TEST(TapCalibrationTest, DelaysOfWirelessHeadphonesAreMeasuredToo) {
  // Every tap 200 ms late: far from the click, but all alike, so none is an outlier.
  TapCalibration taps = TapsAt(std::vector<double>(16, 0.200));
  ASSERT_TRUE(taps.Delay().has_value());
  EXPECT_NEAR(*taps.Delay(), 0.200, 1e-9);
}

TEST(TapCalibrationTest, NoDelayBeforeAllTapsAreInOrWhenTheyAreTooUneven) {
  EXPECT_FALSE(TapsAt(std::vector<double>(15, 0.040)).Delay().has_value()) << "one tap short";
  // Half the taps 200 ms early, half 200 ms late: nothing steady to tell.
  std::vector<double> split(4, 0.0);
  for (int k = 0; k < 12; ++k) split.push_back(k % 2 == 0 ? -0.200 : 0.200);
  EXPECT_FALSE(TapsAt(split).Delay().has_value());

  TapCalibration taps = TapsAt(std::vector<double>(16, 0.040));
  taps.AddTap(1.0);
  EXPECT_EQ(taps.Taps(), TapCalibration::kTapCount) << "taps after the last are ignored";
  taps.Reset();
  EXPECT_EQ(taps.Taps(), 0);
  EXPECT_TRUE(taps.Practising());
}

TEST(TapCalibrationTest, TheClickTrackSoundsAClickRightOnEveryBeatAndIsSilentBetween) {
  const engine::ClipPtr clip = metronome::MakeClip(TapCalibration::kBeatSeconds);
  ASSERT_EQ(clip->Frequency(), metronome::kRate);
  EXPECT_NEAR(clip->Length(), metronome::kBeatsPerClip * TapCalibration::kBeatSeconds, 1e-9) << "loops on the beat";
  auto loudest = [&](double from, double to) {
    float peak = 0.0f;
    for (auto frame = static_cast<std::size_t>(from * clip->Frequency()); frame < static_cast<std::size_t>(to * clip->Frequency());
         ++frame)
      peak = std::max(peak, std::abs(clip->Sample(frame, 0)));
    return peak;
  };
  for (int beat = 0; beat < metronome::kBeatsPerClip; ++beat) {
    const double at = beat * TapCalibration::kBeatSeconds;
    EXPECT_GT(loudest(at, at + 0.002), 0.3f) << "beat " << beat << " starts at once";
    EXPECT_EQ(loudest(at + 0.1, at + TapCalibration::kBeatSeconds), 0.0f) << "beat " << beat;
  }
}

}  // namespace
