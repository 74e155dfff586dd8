#pragma once
// One offer of the shop: its gem picture, the gems it pays ("+50 gems"), how
// many advertisements were watched towards its next payout ("2/3", or "FREE"
// when every advertisement pays) and the button that shows one. A plain
// object owning one row node built from one row of the shop table.
#include <memory>

#include "data/record/ShopConfig.h"
#include "engine/scene/Node.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class ShopItem {
public:
  static constexpr const char* kRewardLabel = "+{0} gems";
  static constexpr const char* kFreeLabel = "FREE";
  static constexpr const char* kAtlas = "Shop";
  /// Sent with no argument when an offer pays out.
  static constexpr const char* kGoldMessage = "OnHandleGoldMessage";

  ShopItem(engine::Node* node, const ShopConfig& row);
  ~ShopItem();
  ShopItem(const ShopItem&) = delete;
  ShopItem& operator=(const ShopItem&) = delete;

  /// The progress label (and bar) from the profile's counter of this offer.
  void Refresh();
  void OnHandleADBtn();

  /// Counts one completed advertisement towards offer `id` and, on its
  /// `consumeValue`-th, takes `consumeValue` off the counter and pays
  /// `itemValue` gems. Both are stored in one save, so a kill never keeps
  /// the counter reset without the gems. Returns whether it paid.
  static bool CountAd(int id, int consumeValue, int itemValue);

  /// Whether the row can be offered: an id with a profile counter (1 to 6)
  /// and at least one advertisement per payout; logs the row otherwise.
  static bool IsValidRow(const ShopConfig& row);

  engine::Handle<engine::Node> itemObj;
  engine::Handle<engine::RectTransform> itemTrans;
  engine::Handle<engine::Image> diamondImage;
  engine::Handle<engine::Text> diamondText, adText;
  engine::Handle<engine::Button> adBtn;
  /// Under the reward label: for an offer of several advertisements a bar
  /// filled by the counter's share of `consumeValue`, for one that pays on
  /// every advertisement a hint that it pays at once.
  engine::Handle<engine::Image> progressImage;
  engine::Handle<engine::Node> progressBar, freeHint;
  int ID = 0;
  int consumeValue = 1;
  int itemValue = 0;

private:
  /// Read by an advertisement's reward arriving after the offer is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
