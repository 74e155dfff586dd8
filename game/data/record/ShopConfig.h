#pragma once
// A row of the shop table (sheet "shop"): one gem offer.
#include <string>
#include <tuple>

#include "data/record/BaseConfigure.h"
#include "data/record/RecordFields.h"

struct ShopConfig : BaseConfigure {
  /// Offer id 1 to 6, also the slot of the profile's shop progress.
  int id = 0;
  int itemType = 0;
  /// Gems granted.
  int itemValue = 0;
  int consumeType = 0;
  /// Rewarded advertisements to watch per grant.
  int consumeValue = 0;
  /// Sprite of the offer's picture in the atlas "Shop".
  std::string iconName;

  static constexpr const char* kTypeName = "ShopConfig";
  static constexpr ExcelInfo excelInfo{"shop", "Config.xlsx"};
  static constexpr auto Fields() {
    using S = ShopConfig;
    return std::tuple{KeyColumn("id", &S::id),           Column("itemType", &S::itemType),
                      Column("itemValue", &S::itemValue), Column("consumeType", &S::consumeType),
                      Column("consumeValue", &S::consumeValue), Column("iconName", &S::iconName)};
  }
};
