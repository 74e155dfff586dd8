#pragma once
// The bookkeeping of an output that plays rendered frames from a ring on a
// schedule of its own: the browser's audio worklet takes a quantum of frames
// at a time from the ring the mixer fills on its own thread, and plays
// silence for whatever the ring does not hold (an underrun). Two counters
// are kept apart here:
//   ring frames    what the mixer rendered, in order (the mixer's device frames);
//   output frames  the context's own frame counter, which also counts the silence.
// PlayoutLog says which output frame each ring frame played at; OutputClock
// maps output frames to the page's clock through the latest output
// timestamp (which output frame the speaker plays at which moment).
// Together they give the time a block will be heard (the stamp the device
// timeline is fed with) and the ring frame heard now (the truth the song
// clock is checked against).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace engine {

/// Extends a counter kept in 32 bits (wrapping) to 64 bits, given a nearby
/// 64-bit value of the same counter.
std::int64_t Unwrap32(std::int64_t near, std::uint32_t low);

/// What the output did with each quantum, and so where every ring frame played.
class PlayoutLog {
public:
  /// Placements remembered: more than the underruns of any heard latency.
  static constexpr std::size_t kCapacity = 64;

  void Reset();
  /// The output played a quantum of `frames` output frames from
  /// `outputFrame` on, taking ring frames `ringFrame` … `ringFrame + taken - 1`
  /// first and silence for the rest.
  void OnQuantum(std::int64_t outputFrame, int frames, std::int64_t ringFrame, int taken);

  /// The same from a report whose counters are kept in 32 bits (wrapping):
  /// context frame and first ring frame taken are extended from the last report's.
  void OnReport(std::uint32_t outputFrame, std::uint32_t frames, std::uint32_t ringFrame, std::uint32_t taken);

  /// Whether the output has asked for any quantum yet.
  bool Ticking() const { return ticking_; }
  /// Ring frames taken so far.
  std::int64_t Taken() const { return taken_; }
  /// Quanta that found the ring short after the first frame had played, and
  /// the frames of silence they played instead of sound. The wait for the
  /// first frame is not counted.
  std::int64_t Underruns() const { return underruns_; }
  std::int64_t SilentFrames() const { return silentFrames_; }

  /// The output frame ring frame `ringFrame` played at, or, for a frame not
  /// taken yet, will play at if the ring does not run dry before it. Empty
  /// before the first quantum.
  std::optional<std::int64_t> OutputFrameOf(std::int64_t ringFrame) const;
  /// The ring frame played at output frame `outputFrame` (fractional): in
  /// the silence of an underrun, the next ring frame to play; before the
  /// first frame, negative (so many frames before it). Empty before any
  /// frame was taken.
  std::optional<double> RingFrameAt(double outputFrame) const;

private:
  // Ring frames from `ringFrame` on played at ringFrame + shift, up to the next placement's.
  struct Placement {
    std::int64_t ringFrame = 0;
    std::int64_t shift = 0;
  };
  const Placement& At(std::size_t newestFirst) const;

  std::array<Placement, kCapacity> placements_{};
  std::size_t head_ = 0;  // where the next placement goes
  std::size_t count_ = 0;
  bool ticking_ = false;
  std::int64_t taken_ = 0;
  std::int64_t lastOutputFrame_ = 0;
  // Output frame minus ring frame for the next frame to be taken.
  std::int64_t nextShift_ = 0;
  std::int64_t underruns_ = 0;
  std::int64_t silentFrames_ = 0;
};

/// Output frames against the page's clock (seconds), from the latest output
/// timestamp: the speaker played output position `outputSeconds` at clock
/// time `clockSeconds`. A suspended output holds its frame.
class OutputClock {
public:
  void Reset(int rate);
  void Set(double outputSeconds, double clockSeconds, bool running);
  bool Valid() const { return valid_; }
  bool Running() const { return running_; }
  /// The output frame the speaker plays at clock time `clockSeconds` (fractional).
  double FrameAt(double clockSeconds) const;
  /// The clock time at which output frame `outputFrame` is (or was) played,
  /// were the output to run on from the latest timestamp.
  double TimeOf(double outputFrame) const;

private:
  int rate_ = 48000;
  bool valid_ = false;
  bool running_ = false;
  double frame_ = 0.0;
  double clock_ = 0.0;
};

}  // namespace engine
