#pragma once
// One owned song with its best result.
#include <algorithm>
#include <tuple>

#include "data/record/RecordFields.h"

struct SongData {
  int songId = 0;
  /// Best number of stars, 0 to 3.
  int starCount = 0;
  int score = 0;

  SongData() = default;
  /// Negative stars or scores become 0.
  SongData(int _id, int _star, int _score) : songId(_id), starCount(std::max(0, _star)), score(std::max(0, _score)) {}

  static constexpr const char* kTypeName = "SongData";
  static constexpr auto Fields() {
    return std::tuple{Column("songId", &SongData::songId), Column("starCount", &SongData::starCount),
                      Column("score", &SongData::score)};
  }
};
