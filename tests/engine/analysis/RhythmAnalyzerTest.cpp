// Onset analysis: the onsets of a clip with known clicks are found on time;
// the first seconds are analysed at once and the rest in the background with
// the same result as in one go; completion reaches the subscribers only
// through the main thread's update.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

#include "engine/analysis/OnsetDetector.h"
#include "engine/analysis/RhythmAnalyzer.h"
#include "support/ClickTrack.h"

namespace {

const std::vector<double> kClicks = {0.25, 0.9, 1.5, 2.0, 3.1, 4.2, 4.97, 5.04, 5.6, 6.25, 7.0, 7.5};

// Waits for the worker, delivering as the frame loop would.
bool DeliverWithin(engine::RhythmAnalyzer& analyzer, double seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (analyzer.Deliver()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST(RhythmAnalyzerOnsetDetector, FindsEveryClickWithinOneAnalysisStep) {
  const engine::OnsetSettings settings;
  // One step of the analysis, plus the library-wide timing correction, plus 1 ms.
  const double tolerance =
      static_cast<double>(settings.hopSize) / 44100.0 + std::abs(settings.timingCorrectionSeconds) + 0.001;
  // Long enough to be cut into pieces analysed at once.
  std::vector<double> clicks = kClicks;
  for (double t = 8.0; t < 45.0; t += 0.37) clicks.push_back(t);
  std::vector<double> found = engine::DetectOnsets(*testing_support::ClickClip(clicks, 46.0), settings);
  ASSERT_EQ(found.size(), clicks.size());
  for (std::size_t i = 0; i < clicks.size(); ++i) EXPECT_NEAR(found[i], clicks[i], tolerance) << i;
}

TEST(RhythmAnalyzerOnsetDetector, RejectsAnUnknownMethodAndABandThatIsNone) {
  for (const char* method :
       {"nonsense", "complex@3000-300", "complex@300", "complex@-5-300", "complex@x-300:0.2", "complex@30000-40000"}) {
    engine::OnsetSettings settings;
    settings.method = method;
    EXPECT_THROW(engine::OnsetDetector(settings, 44100), std::invalid_argument) << method;
  }
}

// Tone bursts with a 5 ms rise: a loud 200 Hz one every second from 0.5 s
// and a quiet 1500 Hz one every second from 1 s.
engine::ClipPtr TwoBandClip(std::vector<double>& low, std::vector<double>& high) {
  constexpr int kRate = 44100;
  std::vector<float> samples(static_cast<std::size_t>(9.0 * kRate), 0.0f);
  auto burst = [&](double at, double hz, double gain) {
    const auto start = static_cast<std::size_t>(at * kRate);
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.45 * kRate); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double rise = t < 0.005 ? 0.5 - 0.5 * std::cos(M_PI * t / 0.005) : 1.0;
      samples[start + i] += static_cast<float>(gain * rise * std::exp(-t * 20.0) * std::sin(2.0 * M_PI * hz * t));
    }
  };
  for (double t = 0.5; t < 8.0; t += 1.0) {
    burst(t, 200.0, 0.7);
    low.push_back(t);
    burst(t + 0.5, 1500.0, 0.05);
    high.push_back(t + 0.5);
  }
  return engine::AudioClip::FromFloat("two bands", 1, kRate, std::move(samples));
}

TEST(RhythmAnalyzerOnsetDetector, AFunctionOfOneBandHearsEveryQuietSoundInIt) {
  std::vector<double> low, high;
  engine::ClipPtr clip = TwoBandClip(low, high);
  engine::OnsetSettings settings;
  settings.method = "specflux@1000-3000:0.8";
  const std::vector<double> found = engine::DetectOnsets(*clip, settings);
  for (double t : high) {
    auto near = std::find_if(found.begin(), found.end(), [&](double f) { return std::abs(f - t) < 0.02; });
    EXPECT_NE(near, found.end()) << "the quiet burst at " << t << " in " << testing::PrintToString(found);
  }
}

// Loud ringing drum hits (110 Hz and seven harmonics) every 0.25 s for 12 s;
// from 6 s on, quiet plucks at 1800 Hz, some 32 dB below the drums, halfway
// between them, as a sixteenth arpeggio under a chorus; the whole over a
// faint noise bed, as a mix always has one.
engine::ClipPtr QuietPlucksUnderDrums(std::vector<double>& drums, std::vector<double>& plucks) {
  constexpr int kRate = 44100;
  std::vector<float> samples(static_cast<std::size_t>(12.5 * kRate), 0.0f);
  auto note = [&](double at, double hz, int partials, double gain, double decay) {
    const auto start = static_cast<std::size_t>(at * kRate);
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.45 * kRate); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double rise = t < 0.003 ? 0.5 - 0.5 * std::cos(M_PI * t / 0.003) : 1.0;
      const double release = std::min(1.0, (0.45 - t) / 0.1);
      double wave = 0.0;
      for (int p = 1; p <= partials; ++p) wave += std::sin(2.0 * M_PI * hz * p * t) / p;
      samples[start + i] += static_cast<float>(gain * rise * release * std::exp(-t * decay) * wave);
    }
  };
  for (double t = 0.25; t < 12.0; t += 0.25) {
    note(t, 110.0, 8, 0.8, 4.0);
    drums.push_back(t);
  }
  for (double t = 6.375; t < 12.0; t += 0.25) {
    note(t, 1800.0, 1, 0.02, 30.0);
    plucks.push_back(t);
  }
  std::uint32_t noise = 4242;
  for (float& sample : samples) {
    noise = noise * 1664525u + 1013904223u;
    sample += 0.005f * (static_cast<float>(noise >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f);
  }
  return engine::AudioClip::FromFloat("plucks under drums", 1, kRate, std::move(samples));
}

TEST(RhythmAnalyzerOnsetDetector, WhiteningHearsQuietPlucksBetweenLoudDrumsAndNoNoise) {
  std::vector<double> drums, plucks;
  engine::ClipPtr clip = QuietPlucksUnderDrums(drums, plucks);
  std::vector<double> onsets = drums;
  onsets.insert(onsets.end(), plucks.begin(), plucks.end());
  onsets.push_back(0.0);  // the noise bed starting out of silence
  std::sort(onsets.begin(), onsets.end());
  auto heard = [](const std::vector<double>& found, const std::vector<double>& wanted) {
    std::size_t n = 0;
    for (double t : wanted) {
      n += std::any_of(found.begin(), found.end(), [&](double f) { return std::abs(f - t) < 0.02; });
    }
    return n;
  };

  // Each bin against its own recent peak: every hit and pluck once, nothing else.
  const engine::OnsetSettings settings;
  ASSERT_GT(settings.whiteningSeconds, 0.0f);
  const std::vector<double> found = engine::DetectOnsets(*clip, settings);
  ASSERT_EQ(found.size(), onsets.size()) << testing::PrintToString(found);
  for (std::size_t i = 0; i < onsets.size(); ++i) EXPECT_NEAR(found[i], onsets[i], 0.02) << i;

  // The magnitudes as they are: the drums' ringing buries the plucks.
  engine::OnsetSettings plain = settings;
  plain.whiteningSeconds = 0.0f;
  const std::vector<double> plainFound = engine::DetectOnsets(*clip, plain);
  EXPECT_EQ(heard(plainFound, drums), drums.size());
  EXPECT_LT(heard(plainFound, plucks), plucks.size() / 4);

  // Without a floor under the peaks, the noise bed's whitened bins rise to
  // the instruments' weight and bury hits and plucks alike.
  engine::OnsetSettings noFloor = settings;
  noFloor.whiteningFloor = 1e-3f;
  EXPECT_LT(heard(engine::DetectOnsets(*clip, noFloor), onsets), onsets.size());
}

TEST(RhythmAnalyzer, FirstSecondsAtOnceTheRestInTheBackgroundDoneOnTheMainThread) {
  engine::ClipPtr clip = testing_support::ClickClip(kClicks, 8.0);
  engine::RhythmAnalyzer analyzer;
  int done = 0;
  std::thread::id doneThread;
  analyzer.OnAnalysisDone([&] {
    ++done;
    doneThread = std::this_thread::get_id();
  });
  std::shared_ptr<engine::RhythmData> data = analyzer.Analyze(clip, 5.0f);
  // On return the first 5 s are analysed: the clicks before 5 s (but the one
  // just at its end, whose peak is not yet confirmed) are there.
  EXPECT_DOUBLE_EQ(data->AnalysedSeconds(), 5.0);
  EXPECT_GE(data->OnsetTrack().size(), 6u);
  for (const engine::Onset& onset : data->OnsetTrack()) EXPECT_LT(onset.timestamp, 5.0f);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(data->IsComplete());

  ASSERT_TRUE(DeliverWithin(analyzer, 30.0));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(doneThread, std::this_thread::get_id());
  EXPECT_TRUE(data->IsComplete());
  std::vector<double> whole = engine::DetectOnsets(*clip);
  ASSERT_EQ(data->OnsetTrack().size(), whole.size());
  for (std::size_t i = 0; i < whole.size(); ++i) EXPECT_NEAR(data->OnsetTrack()[i].timestamp, whole[i], 1e-4) << i;
  EXPECT_FALSE(analyzer.Deliver());
  EXPECT_EQ(done, 1);
}

TEST(RhythmAnalyzer, AClipShorterThanTheFirstSecondsAndAnEmptyOneStillComplete) {
  engine::RhythmAnalyzer analyzer;
  int done = 0;
  analyzer.OnAnalysisDone([&] { ++done; });
  std::shared_ptr<engine::RhythmData> shortData = analyzer.Analyze(testing_support::ClickClip({0.3, 1.0}, 2.0));
  ASSERT_TRUE(DeliverWithin(analyzer, 30.0));
  EXPECT_EQ(shortData->OnsetTrack().size(), 2u);

  std::shared_ptr<engine::RhythmData> empty = analyzer.Analyze(engine::AudioClip::FromInt16("none", 2, 44100, {}));
  ASSERT_TRUE(DeliverWithin(analyzer, 30.0));
  EXPECT_TRUE(empty->IsComplete());
  EXPECT_TRUE(empty->OnsetTrack().empty());
  EXPECT_EQ(done, 2);
}

TEST(RhythmAnalyzer, AnAnalysisDroppedForANewOneIsNeverReported) {
  engine::RhythmAnalyzer analyzer;
  int done = 0;
  analyzer.OnAnalysisDone([&] { ++done; });
  std::shared_ptr<engine::RhythmData> first = analyzer.Analyze(testing_support::ClickClip(kClicks, 60.0), 0.5f);
  std::shared_ptr<engine::RhythmData> second = analyzer.Analyze(testing_support::ClickClip({1.0}, 2.0), 0.5f);
  ASSERT_TRUE(DeliverWithin(analyzer, 30.0));
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(first->IsComplete());
  EXPECT_TRUE(second->IsComplete());
}

}  // namespace
