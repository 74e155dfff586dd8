#pragma once
// The audio-analysis component: finds the onsets of a clip. Analyze() works
// through the first seconds at once, on the calling (main) thread, and hands
// the rest to a worker thread; when the worker is through, the component's
// update, inside the frame loop, completes the result and tells the
// subscribers, on the main thread. One analysis runs at a time per component.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/analysis/OnsetDetector.h"
#include "engine/analysis/RhythmData.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

class RhythmAnalyzer : public Component {
public:
  using DoneHandler = std::function<void()>;

  /// Seconds analysed at once when no length is given.
  static constexpr float kInitialSeconds = 5.0f;

  RhythmAnalyzer() = default;
  ~RhythmAnalyzer() override;

  /// Starts analysing `clip`: its first `initialSeconds` before returning, the
  /// rest in the background. The returned result grows to the whole clip; it
  /// is complete when the done handlers run. A running analysis is dropped.
  std::shared_ptr<RhythmData> Analyze(ClipPtr clip, float initialSeconds = kInitialSeconds);
  /// Subscribes to "an analysis is complete"; handlers run on the main thread.
  void OnAnalysisDone(DoneHandler handler) { doneHandlers_.push_back(std::move(handler)); }
  /// Whether an analysis is running.
  bool IsAnalysing() const { return running_ != nullptr; }

  /// The detector's settings, for the next Analyze.
  void SetSettings(const OnsetSettings& settings) { settings_ = settings; }
  const OnsetSettings& Settings() const { return settings_; }

  /// Main thread: completes a finished analysis and runs the done handlers.
  /// The frame loop calls it through Update; tools may call it directly.
  /// Returns whether an analysis completed.
  bool Deliver();

  void Update() override { Deliver(); }
  void OnDestroy() override { Stop(); }
  std::string TypeName() const override { return "RhythmAnalyzer"; }

private:
  // What the worker fills while the main thread must not look.
  struct Job {
    std::shared_ptr<RhythmData> result;
    std::unique_ptr<OnsetDetector> detector;
    ClipPtr clip;
    std::vector<double> onsets;
    std::size_t nextFrame = 0;
    std::atomic<bool> finished{false};
    std::atomic<bool> cancelled{false};
  };

  static void AnalyseRest(Job& job);
  void Stop();

  OnsetSettings settings_;
  std::vector<DoneHandler> doneHandlers_;
  std::unique_ptr<Job> running_;
  std::thread worker_;
};

/// Registers "RhythmAnalyzer" for prefabs and scenes.
void RegisterAnalysisComponents();

}  // namespace engine
