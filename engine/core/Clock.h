#pragma once
// Frame time. The app advances the main clock once per frame with the real
// (unscaled) seconds since the previous frame; game time runs at the time scale.
#include <cstdint>

namespace engine {

class Services;

class Clock {
public:
  /// The clock the frame loop advances.
  static Clock& Main();

  /// Scaled seconds of the current frame (0 when the time scale is 0).
  float DeltaTime() const { return static_cast<float>(deltaTime_); }
  /// Real seconds of the current frame, whatever the time scale.
  float UnscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
  /// Scaled game seconds since start.
  double Time() const { return time_; }
  /// Real seconds since start.
  double RealTime() const { return realTime_; }
  float TimeScale() const { return timeScale_; }
  /// Values below 0 are treated as 0.
  void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  /// Frames begun since start (the first frame is frame 1).
  std::uint64_t FrameCount() const { return frameCount_; }

  /// Starts a new frame that lasted `realSeconds` of real time.
  void Advance(double realSeconds);
  void Reset();

private:
  // Owned by the app's services, which build and tear it down in their order.
  friend class Services;
  double deltaTime_ = 0.0;
  double unscaledDeltaTime_ = 0.0;
  double time_ = 0.0;
  double realTime_ = 0.0;
  float timeScale_ = 1.0f;
  std::uint64_t frameCount_ = 0;
};

}  // namespace engine
