#pragma once
// The shop: one offer per row of the shop table, each paying its gems after
// a number of watched rewarded advertisements, and the player's gem count.
// A payout flies gems from the screen into the count, which takes the new
// total only once the flight has landed. The banner advertisement shows
// while the shop is open.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "screens/shop/ShopItem.h"
#include "ui/BasePanel.h"

class ShopPanel : public BasePanel {
public:
  static constexpr const char* kItemPath = "Panel/ShopItem";
  static constexpr int kFlightGems = 6;
  /// Design pixels from the top of one offer row to the top of the next.
  static constexpr float kRowStep = 160.0f;

  void OnAwaken() override;
  void Init() override;
  void OnOpenPanel() override;
  void RefreshPanel() override;
  void ClosePanel() override;
  void Dispose() override;

  void OnHandleCloseBtn();
  void OnHandleGoldMessage();

  engine::Handle<engine::RectTransform> contentRectTrans;
  engine::Handle<engine::Button> closeBtn;
  engine::Handle<engine::Text> goldText;
  const std::string itemPath = kItemPath;
  std::vector<std::unique_ptr<ShopItem>> itemArr;

private:
  /// Builds one offer per valid row of the shop table, once the table is in.
  void BuildItems();
  void ShowGold();

  bool built_ = false;
};
