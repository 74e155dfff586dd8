#pragma once
// A row of the scene table (sheet "scene").
#include <string>
#include <tuple>

#include "data/record/BaseConfigure.h"
#include "data/record/RecordFields.h"

struct SceneConfig : BaseConfigure {
  int id = 0;
  std::string name;
  std::string info;
  std::string atlas;
  std::string icon;
  int lockType = 0;
  int gold = 0;
  /// Resource path of the scene backdrop's authored object.
  std::string prefabPath;
  /// Three HTML colour texts the backdrop uses in turn.
  RecordArray<std::string> colorArr;

  static constexpr const char* kTypeName = "SceneConfig";
  static constexpr ExcelInfo excelInfo{"scene", "Config.xlsx"};
  static constexpr auto Fields() {
    using S = SceneConfig;
    return std::tuple{KeyColumn("id", &S::id),           Column("name", &S::name),
                      Column("info", &S::info),           Column("atlas", &S::atlas),
                      Column("icon", &S::icon),           Column("lockType", &S::lockType),
                      Column("gold", &S::gold),           Column("prefabPath", &S::prefabPath),
                      ArrayColumn("colorArr", &S::colorArr, 3)};
  }
};
