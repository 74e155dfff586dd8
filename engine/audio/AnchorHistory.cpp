#include "engine/audio/AnchorHistory.h"

#include <algorithm>

namespace engine {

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

const Anchor* AnchorHistory::Oldest(std::uint32_t generation) const {
  const Anchor* oldest = nullptr;
  for (std::size_t i = 0; i < count_; ++i) {
    const Anchor& anchor = anchors_[(head_ + kCapacity - 1 - i) % kCapacity];
    if (anchor.generation != generation) break;
    oldest = &anchor;
  }
  return oldest;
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
