#pragma once
// A row of the ball-skin table (sheet "player").
#include <string>
#include <tuple>

#include "data/record/BaseConfigure.h"
#include "data/record/RecordFields.h"

struct PlayerConfigure : BaseConfigure {
  int id = 0;
  std::string name;
  std::string info;
  std::string atlas;
  std::string icon;
  /// 0 free, 1 bought with `gold` gems, 2 unlocked by a rewarded advertisement.
  int lockType = 0;
  int gold = 0;
  /// Resource path of the ball's authored object.
  std::string prefabPath;

  static constexpr const char* kTypeName = "PlayerConfigure";
  static constexpr ExcelInfo excelInfo{"player", "Config.xlsx"};
  static constexpr auto Fields() {
    using S = PlayerConfigure;
    return std::tuple{KeyColumn("id", &S::id),         Column("name", &S::name),
                      Column("info", &S::info),         Column("atlas", &S::atlas),
                      Column("icon", &S::icon),         Column("lockType", &S::lockType),
                      Column("gold", &S::gold),         Column("prefabPath", &S::prefabPath)};
  }
};
