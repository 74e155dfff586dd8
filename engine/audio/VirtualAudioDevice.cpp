/*
 * Simulates a device by moving a clock by hand and pulling blocks from the mixer on the caller's
 * thread. Advance drives it: RenderBlock mixes a block and counts its frames, and NextDue derives
 * the next callback's time from that count.
 */
#include "engine/audio/VirtualAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Mixer.h"

namespace engine {

VirtualAudioDevice::VirtualAudioDevice(Mixer& mixer, VirtualAudioConfig config)
    : mixer_(mixer), config_(config), random_(config.seed) {
  config_.rate = std::max(1, config_.rate);
  config_.channels = std::max(1, config_.channels);
  config_.callbackFrames = std::max(0, config_.callbackFrames);
  // Jitter beyond half a period would reorder callbacks.
  if (config_.callbackFrames > 0) {
    config_.jitterSeconds = std::clamp(config_.jitterSeconds, 0.0, 0.45 * config_.callbackFrames / config_.rate);
  } else {
    config_.jitterSeconds = 0.0;
  }
  // With 1024 frames at 44100 the default is about 23 ms; with a buffer size of 0 it is 0.
  latency_ = config_.outputLatencySeconds >= 0.0 ? config_.outputLatencySeconds
                                                 : static_cast<double>(config_.callbackFrames) / config_.rate;
  mixer_.Attach(config_.rate, config_.channels, latency_, [this] { return now_; });
  nextDue_ = NextDue();
}

VirtualAudioDevice::~VirtualAudioDevice() { mixer_.Detach(); }

double VirtualAudioDevice::NextDue() {
  // Callback k hands over frames from k × buffer onward, due when they start.
  const double ideal = static_cast<double>(rendered_) / config_.rate;
  double jitter = 0.0;
  if (config_.jitterSeconds > 0.0) {
    jitter = std::uniform_real_distribution<double>(-config_.jitterSeconds, config_.jitterSeconds)(random_);
  }
  // Due times never go back: the first callback has an ideal time of 0, so a negative jitter still
  // yields 0.
  const double due = std::max(ideal + jitter, lastDue_);
  lastDue_ = due;
  return due;
}

void VirtualAudioDevice::RenderBlock(int frames, double stamp) {
  block_.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(config_.channels));
  mixer_.Render(block_.data(), frames, stamp);
  if (config_.capture) captured_.insert(captured_.end(), block_.begin(), block_.end());
  rendered_ += frames;
  ++callbacks_;
}

void VirtualAudioDevice::Advance(double seconds) {
  // Written as a negation so that NaN is turned away along with zero and negative steps.
  if (!(seconds > 0.0)) return;
  now_ += seconds;
  if (config_.callbackFrames == 0) {
    // The target comes from the total time, so fractions of a frame carry over: at rate 100, two
    // steps of 0.015 s render 1 frame, then 2. The small addend keeps rounding just below a whole
    // number from losing a frame.
    const auto target = static_cast<std::int64_t>(std::floor(now_ * config_.rate + 1e-9));
    const auto frames = static_cast<int>(target - rendered_);
    if (frames > 0) RenderBlock(frames, static_cast<double>(rendered_) / config_.rate);
    return;
  }
  while (nextDue_ <= now_) {
    RenderBlock(config_.callbackFrames, nextDue_);
    // Must follow RenderBlock, which advances the frame count that NextDue reads; otherwise the
    // same block would fall due again.
    nextDue_ = NextDue();
  }
}

}  // namespace engine
