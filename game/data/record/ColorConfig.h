#pragma once
// Rows of the colour tables: sheet "color", and sheet "scenecolor" whose record
// adds no fields of its own.
#include <string>
#include <tuple>

#include "data/record/BaseConfigure.h"
#include "data/record/RecordFields.h"

struct ColorConfig : BaseConfigure {
  int id = 0;
  /// An HTML colour text ("#RRGGBB").
  std::string color;

  static constexpr const char* kTypeName = "ColorConfig";
  static constexpr ExcelInfo excelInfo{"color", "Config.xlsx"};
  static constexpr auto Fields() {
    return std::tuple{KeyColumn("id", &ColorConfig::id), Column("color", &ColorConfig::color)};
  }
};

struct SceneColorConfig : ColorConfig {
  static constexpr const char* kTypeName = "SceneColorConfig";
  static constexpr ExcelInfo excelInfo{"scenecolor", "Config.xlsx"};
  // Own fields (none) first, then the inherited ones.
  static constexpr auto Fields() { return ColorConfig::Fields(); }
};
