#include "engine/audio/PlaybackClock.h"

#include <algorithm>
#include <cmath>

namespace engine {

void DeviceTimeline::Reset(int rate) {
  rate_ = rate > 0 ? rate : 44100;
  valid_ = false;
  offset_ = 0.0;
}

void DeviceTimeline::OnCallback(double callbackTime, std::int64_t framesBefore) {
  // When frame 0 would have been handed over had every callback been on time.
  const double offset = callbackTime - static_cast<double>(framesBefore) / rate_;
  if (!valid_ || std::abs(offset - offset_) > kSnapSeconds) {
    offset_ = offset;
    valid_ = true;
    return;
  }
  offset_ += (offset - offset_) * kSmoothing;
}

double DeviceTimeline::HeardFrame(double now, double latency) const {
  return (now - offset_ - latency) * rate_;
}

void AnchorHistory::Push(const Anchor& anchor) {
  anchors_[head_] = anchor;
  head_ = (head_ + 1) % kCapacity;
  count_ = std::min(count_ + 1, kCapacity);
}

const Anchor* AnchorHistory::Newest(std::uint32_t generation) const {
  if (count_ == 0) return nullptr;
  const Anchor& newest = anchors_[(head_ + kCapacity - 1) % kCapacity];
  return newest.generation == generation ? &newest : nullptr;
}

double AnchorHistory::PositionAt(double heardFrame, std::uint32_t generation, double fallback, double maxAhead) const {
  for (std::size_t i = 0; i < count_; ++i) {
    const Anchor& anchor = anchors_[(head_ + kCapacity - 1 - i) % kCapacity];
    // Older generations are older blocks: nothing further back belongs to this one.
    if (anchor.generation != generation) break;
    const double into = heardFrame - static_cast<double>(anchor.deviceFrame);
    if (into < 0.0) continue;
    // Inside a past block the position is exact; past the newest one it is
    // extrapolated only as far as the device can have got without calling back.
    const double limit = i == 0 ? maxAhead : static_cast<double>(anchor.blockFrames);
    return anchor.position + std::min(into, limit) * anchor.step;
  }
  return fallback;
}

}  // namespace engine
