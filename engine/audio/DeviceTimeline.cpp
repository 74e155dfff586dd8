#include "engine/audio/DeviceTimeline.h"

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

}  // namespace engine
