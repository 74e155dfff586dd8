#include "engine/audio/OutputPlayout.h"

#include <algorithm>

namespace engine {

std::int64_t Unwrap32(std::int64_t near, std::uint32_t low) {
  // The signed 32-bit distance from `near`'s own low bits picks the nearest value.
  const auto delta = static_cast<std::int32_t>(low - static_cast<std::uint32_t>(near));
  return near + delta;
}

void PlayoutLog::Reset() { *this = PlayoutLog(); }

const PlayoutLog::Placement& PlayoutLog::At(std::size_t newestFirst) const {
  return placements_[(head_ + kCapacity - 1 - newestFirst) % kCapacity];
}

void PlayoutLog::OnQuantum(std::int64_t outputFrame, int frames, std::int64_t ringFrame, int taken) {
  frames = std::max(0, frames);
  taken = std::clamp(taken, 0, frames);
  if (taken > 0) {
    const std::int64_t shift = outputFrame - ringFrame;
    if (count_ == 0 || At(0).shift != shift) {
      placements_[head_] = {ringFrame, shift};
      head_ = (head_ + 1) % kCapacity;
      count_ = std::min(count_ + 1, kCapacity);
    }
  }
  // Silence after the first sound is an underrun; before it, the wait for the first block.
  if (taken < frames && count_ > 0) {
    ++underruns_;
    silentFrames_ += frames - taken;
  }
  ticking_ = true;
  lastOutputFrame_ = outputFrame;
  taken_ = ringFrame + taken;
  // The next ring frame plays right after this quantum at the earliest.
  nextShift_ = outputFrame + frames - taken_;
}

void PlayoutLog::OnReport(std::uint32_t outputFrame, std::uint32_t frames, std::uint32_t ringFrame, std::uint32_t taken) {
  // Counters start at 0: the first report's are taken as they are.
  const std::int64_t output = ticking_ ? Unwrap32(lastOutputFrame_, outputFrame) : outputFrame;
  const std::int64_t ring = ticking_ ? Unwrap32(taken_, ringFrame) : ringFrame;
  OnQuantum(output, static_cast<int>(std::min<std::uint32_t>(frames, 1u << 20)), ring,
            static_cast<int>(std::min<std::uint32_t>(taken, 1u << 20)));
}

std::optional<std::int64_t> PlayoutLog::OutputFrameOf(std::int64_t ringFrame) const {
  if (!ticking_) return std::nullopt;
  if (ringFrame >= taken_ || count_ == 0) return ringFrame + nextShift_;
  for (std::size_t i = 0; i < count_; ++i) {
    if (At(i).ringFrame <= ringFrame) return ringFrame + At(i).shift;
  }
  return ringFrame + At(count_ - 1).shift;  // older than what is remembered
}

std::optional<double> PlayoutLog::RingFrameAt(double outputFrame) const {
  if (count_ == 0) return std::nullopt;
  // Newest first: the placement whose first frame had played by then.
  double end = static_cast<double>(taken_);
  for (std::size_t i = 0; i < count_; ++i) {
    const Placement& placement = At(i);
    const double ring = outputFrame - static_cast<double>(placement.shift);
    if (ring >= static_cast<double>(placement.ringFrame) || i + 1 == count_) {
      // Past the placement's last frame is the silence before the next one.
      return std::min(ring, end);
    }
    end = static_cast<double>(placement.ringFrame);
  }
  return std::nullopt;
}

void OutputClock::Reset(int rate) {
  *this = OutputClock();
  rate_ = rate > 0 ? rate : 48000;
}

void OutputClock::Set(double outputSeconds, double clockSeconds, bool running) {
  frame_ = outputSeconds * rate_;
  clock_ = clockSeconds;
  running_ = running;
  valid_ = true;
}

double OutputClock::FrameAt(double clockSeconds) const {
  return running_ ? frame_ + (clockSeconds - clock_) * rate_ : frame_;
}

double OutputClock::TimeOf(double outputFrame) const { return clock_ + (outputFrame - frame_) / rate_; }

}  // namespace engine
