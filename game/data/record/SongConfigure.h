#pragma once
// A row of the song table (sheet "song").
#include <string>
#include <tuple>

#include "data/record/BaseConfigure.h"
#include "data/record/RecordFields.h"

struct SongConfigure : BaseConfigure {
  int id = 0;
  std::string songName;
  std::string songInfo;
  /// Atlas of the song's icon sprite.
  std::string songAtals;
  std::string icon;
  std::string level;
  /// 0 free, 1 bought with `gold` gems, 2 unlocked by a rewarded advertisement.
  int lockType = 0;
  int gold = 0;
  /// 1: the audio ships with the application; otherwise it is downloaded.
  int inLocal = 0;
  /// Scene backdrop of a run; -1 picks a random scene.
  int sceneId = 0;
  /// Badge of the song row; "empty" shows none.
  std::string songState;

  static constexpr const char* kTypeName = "SongConfigure";
  static constexpr ExcelInfo excelInfo{"song", "Config.xlsx"};
  static constexpr auto Fields() {
    using S = SongConfigure;
    return std::tuple{KeyColumn("id", &S::id),         Column("songName", &S::songName),
                      Column("songInfo", &S::songInfo), Column("songAtals", &S::songAtals),
                      Column("icon", &S::icon),         Column("level", &S::level),
                      Column("lockType", &S::lockType), Column("gold", &S::gold),
                      Column("inLocal", &S::inLocal),   Column("sceneId", &S::sceneId),
                      Column("songState", &S::songState)};
  }
};
