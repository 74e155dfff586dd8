// Reading the panel configuration asset: rows by name or number, a later row
// of a type replacing an earlier one, and damaged assets or rows logged.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "ui/PanelConfigScriptObject.h"

namespace {

TEST(PanelConfig, ALaterRowOfATypeReplacesTheEarlierOne) {
  engine::CaptureSink log;
  PanelConfigScriptObject config;
  // The first and third rows spell their enums as names and the second as numbers, so both forms
  // are read in one load: type 5 comes back as TipPanel and layer 2 as ThirdLayer.
  config.Load(R"({"panelArr": [
      {"panelType": "SongPanel", "panelLayer": "FirstLayer", "panelCloseType": "Hide", "LogicType": "SongLogic", "panelPath": "Layouts/A"},
      {"panelType": 5, "panelLayer": 2, "panelCloseType": 1, "LogicType": "TipLogic", "panelPath": "Layouts/Tip"},
      {"panelType": "SongPanel", "panelLayer": "SeondLayer", "panelCloseType": "Destroy", "LogicType": "SongLogic", "panelPath": "Layouts/B"}]})",
              "test");
  // The array keeps all three rows, including the replaced one; the dictionary holds one row per
  // type, so the two SongPanel rows share an entry and the size is 2.
  EXPECT_EQ(config.panelArr.size(), 3u);
  ASSERT_EQ(config.panelDic.size(), 2u);
  const PanelConfig* song = config.GetPanelConfigByType(PanelType::SongPanel);
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->panelPath, "Layouts/B");
  EXPECT_EQ(song->panelLayer, PanelLayer::SeondLayer);
  EXPECT_EQ(song->panelCloseType, PanelCloseType::Destroy);
  const PanelConfig* tip = config.GetPanelConfigByType(PanelType::TipPanel);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->panelLayer, PanelLayer::ThirdLayer);
  // This must precede the ShopPanel lookup, because a miss returns null and also logs an error.
  // The expected message joins the type name directly to its text.
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_EQ(config.GetPanelConfigByType(PanelType::ShopPanel), nullptr);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"the config is not in dicShopPanel"});
}

TEST(PanelConfig, ADamagedAssetLeavesNoRowsAndADamagedRowIsLeftOut) {
  engine::CaptureSink log;
  PanelConfigScriptObject config;
  // Three kinds of damage: text that does not parse, an object without panelArr, and a panelArr
  // that is not an array. Each load must log exactly one error, hence the three equal messages
  // below.
  for (const char* text : {"{not json", R"({"rows": []})", R"({"panelArr": {}})"}) {
    config.Load(text, "Configs/PanelConfig");
    EXPECT_TRUE(config.panelArr.empty()) << text;
    EXPECT_TRUE(config.panelDic.empty()) << text;
  }
  EXPECT_EQ(log.Errors(), std::vector<std::string>(3, "the panel config asset is not valid: Configs/PanelConfig"));
  log.Clear();
  // One fault per rejected row: an unknown type name, a layer number out of range, and no
  // panelPath. The last row is sound and shares its type with two rejected ones, so checking its
  // LogicType shows that they left nothing behind.
  config.Load(R"({"panelArr": [
      {"panelType": "Nope", "panelLayer": 0, "panelCloseType": 0, "LogicType": "L", "panelPath": "P"},
      {"panelType": "GiftPanel", "panelLayer": 3, "panelCloseType": 0, "LogicType": "L", "panelPath": "P"},
      {"panelType": "GiftPanel", "panelLayer": 0, "panelCloseType": 0, "LogicType": "L"},
      {"panelType": "GiftPanel", "panelLayer": 0, "panelCloseType": 0, "LogicType": "GiftLogic", "panelPath": "Layouts/Gift"}]})",
              "Configs/PanelConfig");
  ASSERT_EQ(config.panelArr.size(), 1u);
  EXPECT_EQ(config.panelArr[0].LogicType, "GiftLogic");
  ASSERT_EQ(log.Errors().size(), 3u);
  for (const std::string& line : log.Errors()) {
    // Searching backwards from position 0 can only match at the start, so this is a prefix test;
    // the row number and reason that follow stay unchecked.
    EXPECT_EQ(line.rfind("the panel config asset is not valid: Configs/PanelConfig row ", 0), 0u) << line;
  }
}

}  // namespace
