#pragma once
// One chart entry: the song time of a landing, the kind of block and its
// sideways position. Chart CSV files hold these in column order.
#include <tuple>

#include "data/record/RecordFields.h"

struct SongConfig {
  /// Entry number within the chart, from 1.
  int id = 0;
  /// Song time of the landing, seconds.
  float time = 0.0f;
  /// Kind of block, a BlockKind value (anything else is a plain block).
  int type = 0;
  /// Sideways position of the block's centre, track units.
  float posx = 0.0f;
  /// Extra parameter: the moving block's speed in track units per second.
  int other = 0;

  static constexpr const char* kTypeName = "SongConfig";
  static constexpr auto Fields() {
    return std::tuple{KeyColumn("id", &SongConfig::id), Column("time", &SongConfig::time),
                      Column("type", &SongConfig::type), Column("posx", &SongConfig::posx),
                      Column("other", &SongConfig::other)};
  }
};
