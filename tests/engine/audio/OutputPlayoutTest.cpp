#include "engine/audio/OutputPlayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/audio/PlaybackClock.h"

namespace {

using engine::OutputClock;
using engine::PlayoutLog;

TEST(OutputPlayoutUnwrap, ExtendsAWrappingCounterNearItsLastValue) {
  struct Case {
    std::int64_t near;
    std::uint32_t low;
    std::int64_t expected;
  };
  const Case cases[] = {
      {0, 5, 5},
      {1000, 990, 990},                                   // a little behind
      {0xFFFFFFF0LL, 0x10, 0x100000010LL},                // past the wrap
      {0x100000010LL, 0xFFFFFFF0u, 0xFFFFFFF0LL},         // back across it
      {5LL * 0x100000000LL + 7, 9, 5LL * 0x100000000LL + 9},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::Unwrap32(c.near, c.low), c.expected) << c.near << " " << c.low;
}

TEST(OutputPlayoutLog, PlacesRingFramesAndCountsOnlyUnderrunsAfterTheFirstSound) {
  PlayoutLog log;
  EXPECT_FALSE(log.OutputFrameOf(0).has_value());
  EXPECT_FALSE(log.RingFrameAt(0.0).has_value());
  // Waiting for the first block: silence, not an underrun; frame 0 will play after it.
  log.OnQuantum(1000, 128, 0, 0);
  log.OnQuantum(1128, 128, 0, 0);
  EXPECT_EQ(log.Underruns(), 0);
  EXPECT_EQ(*log.OutputFrameOf(0), 1256);
  // Playing from 1256: ring frame r at r + 1256.
  log.OnQuantum(1256, 128, 0, 128);
  log.OnQuantum(1384, 128, 128, 128);
  // The ring runs short: 28 frames then 100 of silence, then a whole quantum of silence.
  log.OnQuantum(1512, 128, 256, 28);
  log.OnQuantum(1640, 128, 284, 0);
  EXPECT_EQ(log.Underruns(), 2);
  EXPECT_EQ(log.SilentFrames(), 228);
  EXPECT_EQ(log.Taken(), 284);
  // Frame 284 waited: it plays at the next quantum, 1768.
  log.OnQuantum(1768, 128, 284, 128);
  struct Case {
    const char* name;
    double outputFrame;
    double ringFrame;
  };
  const Case cases[] = {
      {"before the first frame", 1200.0, -56.0},
      {"the first frame", 1256.0, 0.0},
      {"within the first placement", 1300.5, 44.5},
      {"the last frame before the underrun", 1539.0, 283.0},
      {"in the silence, the next frame to play", 1600.0, 284.0},
      {"after the underrun", 1768.0, 284.0},
      {"later on", 1800.0, 316.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(*log.RingFrameAt(c.outputFrame), c.ringFrame) << c.name;
  EXPECT_EQ(*log.OutputFrameOf(100), 1356);
  EXPECT_EQ(*log.OutputFrameOf(300), 1784);
  EXPECT_EQ(*log.OutputFrameOf(5000), 5000 + 1484) << "not taken yet: after the newest quantum";
}

TEST(OutputPlayoutLog, FollowsReportsWhoseCountersWrapAt32Bits) {
  PlayoutLog log;
  // Half a day of a context at 96 kHz: its frame counter passes 2^32.
  const std::uint32_t contextFrame = 0xFFFFFF80u;
  log.OnReport(contextFrame, 128, 0, 128);
  log.OnReport(contextFrame + 128u, 128, 128, 128);  // context frame wraps to 0
  EXPECT_EQ(*log.OutputFrameOf(200), 0xFFFFFF80LL + 200);
  EXPECT_DOUBLE_EQ(*log.RingFrameAt(0x100000000LL + 10.0), 138.0);
  // The ring's counter wraps as well.
  PlayoutLog ring;
  ring.OnQuantum(1000, 128, 0xFFFFFF00LL, 128);
  ring.OnReport(1128, 128, 0xFFFFFF80u, 128);
  ring.OnReport(1256, 128, 0u, 64);
  EXPECT_EQ(ring.Taken(), 0x100000040LL);
  EXPECT_EQ(ring.Underruns(), 1);
  EXPECT_EQ(*ring.OutputFrameOf(0x100000040LL), 1384);
}

TEST(OutputPlayoutClock, MapsFramesToTheClockAndHoldsWhileSuspended) {
  OutputClock clock;
  clock.Reset(1000);
  EXPECT_FALSE(clock.Valid());
  clock.Set(2.0, 10.0, true);  // output frame 2000 played at 10 s
  EXPECT_DOUBLE_EQ(clock.FrameAt(10.5), 2500.0);
  EXPECT_DOUBLE_EQ(clock.TimeOf(2250.0), 10.25);
  clock.Set(2.5, 11.0, false);
  EXPECT_DOUBLE_EQ(clock.FrameAt(20.0), 2500.0) << "a suspended output holds its frame";
  EXPECT_DOUBLE_EQ(clock.TimeOf(2600.0), 11.1);
}

// The browser's output in one thread: a worklet that takes 128-frame quanta
// from a ring on the context's schedule, a renderer that keeps the ring
// ahead in blocks stamped with the time they will be heard, and the main
// thread's output timestamp once a display frame. The mixer's clock chain
// (PlaybackClock) is fed the stamps; the frame it hears is compared with
// the frame the speaker really plays, known here from where each quantum
// put its frames.
struct Scenario {
  const char* name;
  // The renderer stops for this span (seconds): the ring runs dry.
  double stallFrom = -1.0, stallTo = -1.0;
  // The speaker's latency changes to this at that time.
  double latencyChangeAt = -1.0, newLatency = 0.0;
  // The context is suspended for this span (a hidden page), then resumed.
  double suspendFrom = -1.0, suspendTo = -1.0;
  // Largest error (frames) allowed at any time (below 0: the silence the
  // underruns played), and from `settledAfter` seconds after each event on.
  double maxError = 0.0, settledError = 0.0, settledAfter = 0.0;
};

class BrowserOutputSim {
public:
  static constexpr int kRate = 48000;
  static constexpr int kQuantum = 128;
  static constexpr int kBlock = 512;
  static constexpr int kAhead = 2 * kBlock + kQuantum;
  static constexpr double kDeviceLatency = 0.03;  // what the device tells the chain

  explicit BrowserOutputSim(const Scenario& scenario) : s_(scenario) {
    playout_.Reset();
    clock_.Reset(kRate);
    chain_.Reset(kRate, kDeviceLatency);
  }

  // Seconds the context had been suspended by `time`.
  double Paused(double time) const {
    if (!(s_.suspendTo > s_.suspendFrom)) return 0.0;
    return std::clamp(time - s_.suspendFrom, 0.0, s_.suspendTo - s_.suspendFrom);
  }
  double Latency(double time) const { return s_.latencyChangeAt >= 0.0 && time >= s_.latencyChangeAt ? s_.newLatency : 0.03; }
  // The output frame the speaker plays at `time`.
  double SpeakerFrame(double time) const { return (time - Paused(time) - Latency(time)) * kRate; }

  // The ring frame the speaker plays at `time`, from where the quanta put
  // their frames (in the silence of an underrun, the next one to play).
  double TrueHeardFrame(double time) const {
    const double outputFrame = SpeakerFrame(time);
    double truth = -1.0;
    for (std::size_t i = 0; i < placed_.size(); ++i) {
      const auto [out, ring] = placed_[i];
      const double end = static_cast<double>(i + 1 < placed_.size() ? placed_[i + 1].second : taken_);
      if (static_cast<double>(out) <= outputFrame) truth = std::min(static_cast<double>(ring) + outputFrame - static_cast<double>(out), end);
    }
    return truth;
  }

  // Runs `seconds`, checking the chain's heard frame at every 1/240 s against the truth.
  void Run(double seconds) {
    double nextDisplay = 0.0;
    double nextCheck = 0.0;
    double time = 0.0;
    const double suspendLength = s_.suspendTo > s_.suspendFrom ? s_.suspendTo - s_.suspendFrom : 0.0;
    while (time < seconds) {
      const double contextTime = static_cast<double>(outputFrame_) / kRate;
      const double quantumDue = contextTime + (suspendLength > 0.0 && contextTime >= s_.suspendFrom ? suspendLength : 0.0);
      time = std::min({nextDisplay, nextCheck, quantumDue});
      const bool suspended = time >= s_.suspendFrom && time < s_.suspendTo;
      if (time >= quantumDue) Quantum(time);
      if (time >= nextDisplay) {
        // The output timestamp: the frame the speaker plays now.
        clock_.Set(SpeakerFrame(time) / kRate, time, !suspended);
        nextDisplay += 1.0 / 60.0;
      }
      if (time >= nextCheck) {
        Check(time, suspended);
        nextCheck += 1.0 / 240.0;
      }
    }
  }

  double worstError = 0.0;
  double worstSettledError = 0.0;
  int checks = 0;
  std::int64_t underruns() const { return playout_.Underruns(); }
  std::int64_t silentFrames() const { return playout_.SilentFrames(); }

private:
  void Quantum(double time) {
    const std::int64_t available = written_ - taken_;
    const int taken = static_cast<int>(std::clamp<std::int64_t>(available, 0, kQuantum));
    if (taken > 0 && (placed_.empty() || placed_.back().first - placed_.back().second != outputFrame_ - taken_)) {
      placed_.push_back({outputFrame_, taken_});
    }
    playout_.OnQuantum(outputFrame_, kQuantum, taken_, taken);
    taken_ += taken;
    outputFrame_ += kQuantum;
    const bool stalled = time >= s_.stallFrom && time < s_.stallTo;
    while (!stalled && written_ + kBlock - taken_ <= kAhead && clock_.Valid() && clock_.Running()) {
      const std::optional<std::int64_t> at = playout_.OutputFrameOf(written_);
      if (!at) break;
      chain_.OnCallback(clock_.TimeOf(static_cast<double>(*at)) - kDeviceLatency, written_, kBlock);
      written_ += kBlock;
    }
  }

  void Check(double time, bool suspended) {
    const std::optional<double> heard = chain_.HeardFrame(time);
    const double truth = TrueHeardFrame(time);
    if (!heard || truth < 0.0 || suspended) return;
    // The truth the device reports from its counters (with the timestamp
    // read as it answers) is the same frame.
    const std::optional<double> counted = playout_.RingFrameAt(SpeakerFrame(time));
    ASSERT_TRUE(counted.has_value());
    EXPECT_NEAR(*counted, truth, 1.0) << s_.name << " at " << time;
    const double error = std::abs(*heard - truth);
    ++checks;
    worstError = std::max(worstError, error);
    bool settled = true;
    for (double event : {s_.stallTo, s_.latencyChangeAt, s_.suspendTo}) {
      if (event >= 0.0 && time >= event && time < event + s_.settledAfter) settled = false;
      // The ring empties a little after the renderer stops.
      if (event == s_.stallTo && time >= s_.stallFrom && time < s_.stallTo) settled = false;
    }
    if (settled) worstSettledError = std::max(worstSettledError, error);
  }

  Scenario s_;
  PlayoutLog playout_;
  OutputClock clock_;
  engine::PlaybackClock chain_;
  std::int64_t outputFrame_ = 0;
  std::int64_t written_ = 0;
  std::int64_t taken_ = 0;
  std::vector<std::pair<std::int64_t, std::int64_t>> placed_;  // (output frame, ring frame)
};

TEST(OutputPlayoutChain, HearsTheFrameTheSpeakerPlays) {
  const Scenario scenarios[] = {
      {.name = "steady", .maxError = 0.01, .settledError = 0.01},
      // 30 ms without rendering: the ring runs dry, the chain is late by at
      // most the silence played and follows within a second and a half (to a frame or two).
      {.name = "an underrun", .stallFrom = 2.0, .stallTo = 2.03, .maxError = -1.0, .settledError = 2.0, .settledAfter = 1.5},
      // The speaker's path grows by 8 ms (a headset connected).
      {.name = "a latency change", .latencyChangeAt = 2.0, .newLatency = 0.038, .maxError = 400.0, .settledError = 2.0,
       .settledAfter = 1.5},
      // A second hidden: the timestamp jumps, the chain jumps with it at the next block.
      {.name = "a mapping that jumps", .suspendFrom = 2.0, .suspendTo = 3.0, .maxError = 48100.0, .settledError = 0.01,
       .settledAfter = 0.05},
  };
  for (const Scenario& scenario : scenarios) {
    BrowserOutputSim sim(scenario);
    sim.Run(5.0);
    EXPECT_GT(sim.checks, 800) << scenario.name;
    const double maxError = scenario.maxError >= 0.0 ? scenario.maxError : static_cast<double>(sim.silentFrames()) + 1.0;
    EXPECT_LE(sim.worstError, maxError) << scenario.name;
    EXPECT_LE(sim.worstSettledError, scenario.settledError) << scenario.name;
    EXPECT_EQ(sim.underruns() > 0, scenario.stallFrom >= 0.0) << scenario.name;
  }
}

}  // namespace
