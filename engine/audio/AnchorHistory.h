#pragma once
// AnchorHistory remembers, for one source, what the mixer did in each recent
// callback: at device frame F it started the block at clip position P and
// moved `step` clip frames per device frame. Looking up the block that holds
// the frame being heard now gives the position the listener hears, exactly,
// however the pitch changed on the way (docs/timing.md).
#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

struct Anchor {
  /// Device frame at which the block started.
  std::int64_t deviceFrame = 0;
  /// Frames in the block.
  int blockFrames = 0;
  /// Clip position (frames, counting every loop) at the block's start.
  double position = 0.0;
  /// Clip frames per device frame (clip rate × pitch / device rate).
  double step = 0.0;
  /// The source's generation when the block was mixed (see Mixer).
  std::uint32_t generation = 0;
};

class AnchorHistory {
public:
  /// About 2.7 s of 512-frame callbacks at 48 kHz: longer than any latency plus offset.
  static constexpr std::size_t kCapacity = 256;

  void Push(const Anchor& anchor);
  void Clear() { count_ = 0; }
  /// The clip position heard at device frame `heardFrame` for blocks of
  /// `generation`; `fallback` when none of them is heard yet. Beyond the
  /// newest block it extrapolates at most `maxAhead` device frames.
  double PositionAt(double heardFrame, std::uint32_t generation, double fallback, double maxAhead) const;
  /// The newest block of `generation`, or nullptr.
  const Anchor* Newest(std::uint32_t generation) const;
  /// The oldest block of `generation` still remembered, or nullptr.
  const Anchor* Oldest(std::uint32_t generation) const;

private:
  std::array<Anchor, kCapacity> anchors_{};
  std::size_t head_ = 0;  // where the next anchor goes
  std::size_t count_ = 0;
};

}  // namespace engine
