#pragma once
// The browser's output: a Web Audio context on the page's main thread.
//
// The mixer renders on a thread of its own (a web worker, as SDL's audio
// thread on the desktop) into a ring of float frames in the shared wasm
// heap, keeping it a few blocks ahead. An AudioWorklet processor (a script
// processor on the main thread where the page has no worklets) takes each
// quantum from the ring, plays silence when the ring is short, and reports
// for every quantum the context frame it played at and the ring frames it
// took. The main thread, the only one that may ask the context, reads the
// output timestamp (which context frame the speaker plays at which
// `performance.now()`) every frame. From these each rendered block is
// stamped with the time it will be heard, so that the mixer's clock chain
// hears the frame the speaker plays (docs/timing.md), and the frame heard
// now is known from the output's own counters.
//
// Browsers start a context only after the player's first touch, click or
// key; until it runs nothing is rendered and the song clock waits. A hidden
// page suspends the context.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/OutputPlayout.h"

namespace engine {

class Mixer;

/// Words shared with the page's audio code (read and written there with
/// Atomics, as an Int32Array); the page's side knows these offsets.
struct WebOutputShared {
  /// Quanta the page's side reports before the oldest is written over.
  static constexpr int kEventCapacity = 512;
  std::atomic<std::uint32_t> written{0};  // ring frames the mixer rendered (wrapping)
  std::atomic<std::uint32_t> read{0};     // ring frames the output took (wrapping)
  std::atomic<std::uint32_t> events{0};   // quanta reported (wrapping)
  std::uint32_t unused = 0;
  // Per quantum: context frame (low 32 bits), frames, ring frame of its first
  // frame taken (low 32 bits), frames taken.
  std::uint32_t event[kEventCapacity * 4] = {};
};

/// The memory the page's player reads: the words and the ring of frames.
/// It outlives the device: the page frees it once its context has closed,
/// since the player may take one more quantum after the device is gone.
struct WebOutputBuffers {
  static constexpr int kRingFrames = 8192;
  WebOutputShared shared;
  float ring[kRingFrames * 2] = {};
};

class WebAudioDevice : public AudioDevice {
public:
  /// Ring frames the output may hold.
  static constexpr int kRingFrames = WebOutputBuffers::kRingFrames;
  /// Logged texts (printf formats): the output plays (its kind, rate, frames
  /// kept ahead, output and base latency, seconds); once, a second into
  /// playing, how far the speaker is behind the context's time; underruns
  /// (count, seconds of silence), at most once a second; every half minute of
  /// playing, underruns, the lowest ring level and the render thread's longest sleep.
  static constexpr const char* kStartedText =
      "audio output: %s at %d Hz, %d frames kept ahead, output latency %.3f s, base latency %.3f s";
  static constexpr const char* kSpeakerText =
      "audio output: the speaker plays %.4f s behind the context's time (output latency %.3f s, base latency %.3f s)";
  static constexpr const char* kUnderrunText = "audio output ran short %lld times so far (%.3f s of silence)";
  static constexpr const char* kLevelText =
      "audio output: %lld underruns so far; in the last %.0f s the ring held at least %d frames and the render thread "
      "slept at most %.1f ms";

  /// Makes the context and attaches `mixer` (which must outlive the device),
  /// rendering blocks of `blockFrames`. Nothing (and `error` set) when the
  /// page has no Web Audio.
  static std::unique_ptr<WebAudioDevice> Open(Mixer& mixer, int blockFrames, std::string* error);
  ~WebAudioDevice() override;
  WebAudioDevice(const WebAudioDevice&) = delete;
  WebAudioDevice& operator=(const WebAudioDevice&) = delete;

  int Rate() const override { return rate_; }
  int Channels() const override { return 2; }
  int BufferFrames() const override { return blockFrames_; }
  /// What was known when the device opened: the ring ahead, one quantum and
  /// the context's own latencies. The clock does not rely on it: each block
  /// is stamped with the time it is heard, less this.
  double OutputLatency() const override { return latency_; }
  double Now() const override;
  std::optional<double> HeardFrameNow() const override;
  /// Reads the output timestamp, takes the output's reports and logs underruns.
  void Update() override;

  /// The page's side is playing: `kind` names it, `quantumFrames` is what it
  /// takes at a time (the ring is kept that much further ahead).
  void OnOutputReady(const char* kind, int quantumFrames);

private:
  explicit WebAudioDevice(Mixer& mixer) : mixer_(mixer) {}
  void RenderLoop();
  // Reads the output's reports into the log; under `mutex_`.
  void TakeReports() const;
  // The output timestamp, read on the main thread.
  void RefreshTimestamp() const;

  Mixer& mixer_;
  int rate_ = 48000;
  int blockFrames_ = 512;
  double latency_ = 0.0;
  std::atomic<int> aheadFrames_{0};  // 0 until the page's side plays
  std::atomic<bool> stop_{false};
  WebOutputBuffers* buffers_ = nullptr;  // the page's once the context opened
  std::thread renderer_;

  mutable std::mutex mutex_;
  // Under `mutex_`:
  mutable PlayoutLog playout_;
  mutable OutputClock clock_;
  mutable std::uint32_t eventsTaken_ = 0;
  std::int64_t underrunsLogged_ = 0;
  double underrunLoggedAt_ = -1.0;
  bool timestampLogged_ = false;
  double levelLoggedAt_ = -1.0;
  // The fewest frames the render thread found in the ring when woken.
  std::atomic<int> lowestQueued_{kRingFrames};
  // The longest the render thread slept between two looks at the ring (seconds).
  std::atomic<double> longestSleep_{0.0};
};

}  // namespace engine
