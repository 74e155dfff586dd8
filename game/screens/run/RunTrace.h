#pragma once
// What a run left for its results: every judged landing in song order with
// its distance from the block's centre, the revives, the song's sections,
// and whether the last block was reached. The results screen draws its graph
// and its header from it.
#include <vector>

struct RunTrace {
  struct Landing {
    /// The block's chart time (s).
    float time = 0.0f;
    /// The ball's sideways distance from the block's centre (track units; + right).
    float offset = 0.0f;
    /// No block under the ball.
    bool miss = false;
  };

  std::vector<Landing> landings;
  /// Chart times (s) of the blocks a revive put the ball back on.
  std::vector<float> revives;
  /// Chart times (s) where a section of the song starts (after the first).
  std::vector<float> sections;
  /// Chart time of the last block (s): the song's length along the track.
  float songSeconds = 0.0f;
  /// The last block was landed on.
  bool completed = false;

  /// The share of the song reached, in whole percent: 100 for a completed
  /// run, else how far along the track the furthest judged block lies (at
  /// most 99: a run that missed never reached the end).
  int ReachedPercent() const;
};
