#pragma once
// The six config tables by sheet name, for the code that handles a table
// named at run time (the table tool, the fuzz targets).
#include <string_view>
#include <type_traits>

#include "data/record/ColorConfig.h"
#include "data/record/PlayerConfigure.h"
#include "data/record/SceneConfig.h"
#include "data/record/ShopConfig.h"
#include "data/record/SongConfigure.h"

namespace table_sheets_detail {
template <class T, class Visit>
bool VisitIf(std::string_view sheet, Visit& visit) {
  if (sheet != T::excelInfo.Sheet) return false;
  visit(std::type_identity<T>{});
  return true;
}
}  // namespace table_sheets_detail

/// Calls `visit(std::type_identity<T>{})` with the record type of `sheet`;
/// false when no table has that sheet name.
template <class Visit>
bool VisitSheet(std::string_view sheet, Visit&& visit) {
  using namespace table_sheets_detail;
  return VisitIf<SongConfigure>(sheet, visit) || VisitIf<PlayerConfigure>(sheet, visit) ||
         VisitIf<SceneConfig>(sheet, visit) || VisitIf<ColorConfig>(sheet, visit) ||
         VisitIf<SceneColorConfig>(sheet, visit) || VisitIf<ShopConfig>(sheet, visit);
}

inline constexpr const char* kSheetNames[] = {"song", "player", "scene", "color", "scenecolor", "shop"};
