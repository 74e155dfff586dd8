#include "engine/audio/WebAudioDevice.h"

#include <emscripten/emscripten.h>
#include <emscripten/threading.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The page's side is web/audio-output.js. Opens the context; its rate, or 0
// without Web Audio.
EM_JS(int, OpenContext, (void* device, void* buffers, void* words, float* samples, int ringFrames, int events, int scriptFrames), {
  var audio = PulsetrackAudio.open(words, samples, ringFrames, events, scriptFrames, function (kind, frames) {
    _PulsetrackAudioOutputReady(device, kind, frames);
  });
  if (!audio) return 0;
  // Freed once the context has closed and its player can take no more.
  audio.release = function () { _PulsetrackAudioFreeBuffers(buffers); };
  Module.pulsetrackAudio = audio;
  return audio.context.sampleRate;
});

EM_JS(void, CloseContext, (), {
  if (Module.pulsetrackAudio) PulsetrackAudio.close(Module.pulsetrackAudio);
  Module.pulsetrackAudio = null;
});

// What the page says of the speaker: see PulsetrackAudio.timestamp.
struct Timestamp {
  enum { kOutputSeconds, kClockSeconds, kRunning, kOutputLatency, kBaseLatency, kContextSeconds, kNowSeconds, kCount };
  double values[kCount] = {};
  bool valid = false;
};

EM_JS(int, ReadTimestampValues, (double* out, int count), {
  var audio = Module.pulsetrackAudio;
  return audio && PulsetrackAudio.timestamp(audio, HEAPF64.subarray(out >> 3, (out >> 3) + count)) ? 1 : 0;
});

Timestamp ReadTimestamp() {
  Timestamp stamp;
  stamp.valid = ReadTimestampValues(stamp.values, Timestamp::kCount) != 0;
  return stamp;
}

std::uint32_t LoadWord(const std::uint32_t& word) { return __atomic_load_n(&word, __ATOMIC_RELAXED); }

// The ring is kept at least this far ahead of what the output takes at a
// time, in whole blocks: the render thread is a web worker at the page's
// own priority, and on a busy phone it may wait that long to be woken.
constexpr double kAheadSeconds = 0.04;

int AheadBlocks(int rate, int blockFrames) {
  return std::max(2, static_cast<int>(std::ceil(kAheadSeconds * rate / blockFrames)));
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void PulsetrackAudioOutputReady(void* device, int kind, int quantumFrames) {
  static_cast<WebAudioDevice*>(device)->OnOutputReady(kind == 1 ? "an audio worklet" : "a script processor", quantumFrames);
}

extern "C" EMSCRIPTEN_KEEPALIVE void PulsetrackAudioFreeBuffers(void* buffers) {
  delete static_cast<WebOutputBuffers*>(buffers);
}

std::unique_ptr<WebAudioDevice> WebAudioDevice::Open(Mixer& mixer, int blockFrames, std::string* error) {
  std::unique_ptr<WebAudioDevice> device(new WebAudioDevice(mixer));
  device->blockFrames_ = std::clamp(blockFrames, 128, kRingFrames / 4);
  auto buffers = std::make_unique<WebOutputBuffers>();
  // A script processor asks for whole buffers: at least two blocks.
  const int scriptFrames = std::max(1024, device->blockFrames_ * 2);
  device->rate_ = OpenContext(device.get(), buffers.get(), &buffers->shared, buffers->ring, kRingFrames,
                              WebOutputShared::kEventCapacity, scriptFrames);
  if (device->rate_ <= 0) {
    if (error != nullptr) *error = "the page has no Web Audio";
    return nullptr;
  }
  device->buffers_ = buffers.release();
  device->playout_.Reset();
  device->clock_.Reset(device->rate_);
  const Timestamp stamp = ReadTimestamp();
  const int aheadFrames = AheadBlocks(device->rate_, device->blockFrames_) * device->blockFrames_ + 128;
  device->latency_ = static_cast<double>(aheadFrames) / device->rate_ +
                     stamp.values[Timestamp::kOutputLatency] + stamp.values[Timestamp::kBaseLatency];
  mixer.Attach(device->rate_, 2, device->latency_, [raw = device.get()] { return raw->Now(); });
  device->renderer_ = std::thread([raw = device.get()] { raw->RenderLoop(); });
  return device;
}

WebAudioDevice::~WebAudioDevice() {
  if (buffers_ == nullptr) return;  // the context never opened
  stop_ = true;
  emscripten_futex_wake(&buffers_->shared.read, 1);
  if (renderer_.joinable()) renderer_.join();
  // The page frees the buffers once the context has closed.
  CloseContext();
  mixer_.Detach();
}

double WebAudioDevice::Now() const { return emscripten_get_now() / 1000.0; }

void WebAudioDevice::OnOutputReady(const char* kind, int quantumFrames) {
  aheadFrames_ = AheadBlocks(rate_, blockFrames_) * blockFrames_ + std::max(quantumFrames, 128);
  const Timestamp stamp = ReadTimestamp();
  char text[200];
  std::snprintf(text, sizeof text, kStartedText, kind, rate_, aheadFrames_.load(), stamp.values[Timestamp::kOutputLatency],
                stamp.values[Timestamp::kBaseLatency]);
  Log::Info(text);
}

void WebAudioDevice::TakeReports() const {
  const std::uint32_t reported = buffers_->shared.events.load(std::memory_order_acquire);
  std::uint32_t pending = reported - eventsTaken_;
  // Fallen behind by more than the page keeps: the oldest are lost, and the
  // log goes on from the oldest kept (each report stands on its own).
  if (pending > static_cast<std::uint32_t>(WebOutputShared::kEventCapacity)) {
    eventsTaken_ = reported - WebOutputShared::kEventCapacity;
    pending = WebOutputShared::kEventCapacity;
  }
  for (; pending > 0; --pending, ++eventsTaken_) {
    const std::uint32_t* report = &buffers_->shared.event[(eventsTaken_ % WebOutputShared::kEventCapacity) * 4];
    playout_.OnReport(LoadWord(report[0]), LoadWord(report[1]), LoadWord(report[2]), LoadWord(report[3]));
  }
}

void WebAudioDevice::RefreshTimestamp() const {
  const Timestamp stamp = ReadTimestamp();
  if (!stamp.valid) return;
  std::lock_guard lock(mutex_);
  clock_.Set(stamp.values[Timestamp::kOutputSeconds], stamp.values[Timestamp::kClockSeconds],
             stamp.values[Timestamp::kRunning] != 0.0);
}

std::optional<double> WebAudioDevice::HeardFrameNow() const {
  RefreshTimestamp();
  const double now = Now();
  std::lock_guard lock(mutex_);
  TakeReports();
  if (!clock_.Valid()) return std::nullopt;
  return playout_.RingFrameAt(clock_.FrameAt(now));
}

void WebAudioDevice::Update() {
  const Timestamp stamp = ReadTimestamp();
  std::lock_guard lock(mutex_);
  if (stamp.valid) {
    const double* v = stamp.values;
    clock_.Set(v[Timestamp::kOutputSeconds], v[Timestamp::kClockSeconds], v[Timestamp::kRunning] != 0.0);
    if (!timestampLogged_ && v[Timestamp::kRunning] != 0.0 && playout_.Taken() > rate_) {
      // Once, a second into playing: how far the speaker is behind what the context renders.
      timestampLogged_ = true;
      const double heard = v[Timestamp::kOutputSeconds] + (v[Timestamp::kNowSeconds] - v[Timestamp::kClockSeconds]);
      char text[200];
      std::snprintf(text, sizeof text, kSpeakerText, v[Timestamp::kContextSeconds] - heard, v[Timestamp::kOutputLatency],
                    v[Timestamp::kBaseLatency]);
      Log::Info(text);
    }
  }
  TakeReports();
  // Underruns are told at most once a second, with the count so far, and
  // every half minute of playing how low the ring ran.
  const double now = Now();
  if (playout_.Taken() > 0 && now - levelLoggedAt_ >= 30.0) {
    if (levelLoggedAt_ >= 0.0) {
      char text[160];
      std::snprintf(text, sizeof text, kLevelText, static_cast<long long>(playout_.Underruns()), now - levelLoggedAt_,
                    lowestQueued_.exchange(kRingFrames), longestSleep_.exchange(0.0) * 1000.0);
      Log::Info(text);
    } else {
      lowestQueued_ = kRingFrames;
      longestSleep_ = 0.0;
    }
    levelLoggedAt_ = now;
  }
  if (playout_.Underruns() > underrunsLogged_ && now - underrunLoggedAt_ >= 1.0) {
    underrunsLogged_ = playout_.Underruns();
    underrunLoggedAt_ = now;
    char text[160];
    std::snprintf(text, sizeof text, kUnderrunText, static_cast<long long>(underrunsLogged_),
                  static_cast<double>(playout_.SilentFrames()) / rate_);
    Log::Info(text);
  }
}

void WebAudioDevice::RenderLoop() {
  std::vector<float> block(static_cast<std::size_t>(blockFrames_) * 2);
  std::int64_t written = 0;
  while (!stop_) {
    const std::uint32_t readWord = buffers_->shared.read.load(std::memory_order_acquire);
    // The output never takes more than was written.
    const std::int64_t taken = Unwrap32(written, readWord);
    const int ahead = aheadFrames_.load();
    if (written > 0) lowestQueued_ = std::min(lowestQueued_.load(), static_cast<int>(written - taken));
    while (ahead > 0 && written + blockFrames_ - taken <= ahead && !stop_) {
      double stamp = 0.0;
      {
        std::lock_guard lock(mutex_);
        TakeReports();
        const std::optional<std::int64_t> outputFrame = playout_.OutputFrameOf(written);
        // Nothing is rendered before the output plays and its timestamp is known.
        if (!outputFrame || !clock_.Valid() || !clock_.Running()) break;
        // The block is heard at this time; the mixer's chain adds its latency back.
        stamp = clock_.TimeOf(static_cast<double>(*outputFrame)) - latency_;
      }
      mixer_.Render(block.data(), blockFrames_, stamp);
      for (int i = 0; i < blockFrames_; ++i) {
        const auto at = static_cast<std::size_t>((written + i) & (kRingFrames - 1)) * 2;
        buffers_->ring[at] = block[static_cast<std::size_t>(i) * 2];
        buffers_->ring[at + 1] = block[static_cast<std::size_t>(i) * 2 + 1];
      }
      written += blockFrames_;
      buffers_->shared.written.store(static_cast<std::uint32_t>(written), std::memory_order_release);
    }
    // Woken by the output at each quantum it takes.
    const double asleep = emscripten_get_now();
    emscripten_futex_wait(&buffers_->shared.read, readWord, 20.0);
    const double slept = (emscripten_get_now() - asleep) / 1000.0;
    if (slept > longestSleep_.load()) longestSleep_ = slept;
  }
}

}  // namespace engine
