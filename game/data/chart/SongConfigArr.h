#pragma once
// The chart of one song: its id and its entries in landing order.
#include <utility>
#include <vector>

#include "data/record/SongConfig.h"

struct SongConfigArr {
  /// The song id, as in the song table.
  int SongID = 0;
  /// The entries in order; `time` never decreases from one to the next.
  std::vector<SongConfig> ConfigArr;

  SongConfigArr() = default;
  SongConfigArr(int _songId, std::vector<SongConfig> _songArr) : SongID(_songId), ConfigArr(std::move(_songArr)) {}
};
