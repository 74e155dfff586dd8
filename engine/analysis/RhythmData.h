#pragma once
// The result of analysing one clip: its onsets (moments where a new sound
// starts), in time order. Filled by RhythmAnalyzer; complete once it says so.
#include <vector>

namespace engine {

struct Onset {
  /// Seconds from the start of the clip.
  float timestamp = 0.0f;
};

class RhythmData {
public:
  /// The onsets found, in time order.
  const std::vector<Onset>& OnsetTrack() const { return onsets_; }
  /// Seconds of the clip the analysis covered.
  double AnalysedSeconds() const { return analysedSeconds_; }
  /// Whether the whole clip has been analysed.
  bool IsComplete() const { return complete_; }

private:
  friend class RhythmAnalyzer;
  std::vector<Onset> onsets_;
  double analysedSeconds_ = 0.0;
  bool complete_ = false;
};

}  // namespace engine
