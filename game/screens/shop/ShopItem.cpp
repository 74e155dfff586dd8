/*
 * Turns one shop table row into a working offer and pays out gems for watched advertisements. A
 * caller checks the row with IsValidRow before constructing, because Refresh divides by the row's
 * consumeValue. A button press passes a callback to the ad manager; on completion it runs CountAd
 * against the profile, then announces a payout and redraws the labels. The counter lives in the
 * profile, not in the object, so CountAd is static and works after the offer is destroyed.
 */
#include "screens/shop/ShopItem.h"

#include <algorithm>
#include <string>

#include "ads/GoogleADManager.h"
#include "core/MessageManager.h"
#include "data/download/AtlasManager.h"
#include "data/profile/UserDataManager.h"
#include "engine/core/Log.h"
#include "presentation/audio/AudioManager.h"
#include "ui/PanelContainer.h"

namespace {

constexpr const char* kConsumeValueTooSmall = "the shop consumeValue is less than 1 ";

// Works on its own copy of the text and replaces the first "{0}", three characters long: "+{0}
// gems" with 50 becomes "+50 gems". Text without the placeholder comes back unchanged.
std::string Format(std::string text, int value) {
  const std::size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, std::to_string(value));
  return text;
}

}  // namespace

bool ShopItem::IsValidRow(const ShopConfig& row) {
  if (row.id < 1 || row.id > UserData::kShopSlots) {
    engine::Log::Error(UserDataManager::kShopIdOutOfRange + std::to_string(row.id));
    return false;
  }
  if (row.consumeValue < 1) {
    engine::Log::Error(kConsumeValueTooSmall + std::to_string(row.id));
    return false;
  }
  return true;
}

ShopItem::ShopItem(engine::Node* node, const ShopConfig& row) {
  itemObj = node;
  itemTrans = node != nullptr ? node->GetComponent<engine::RectTransform>() : nullptr;
  ID = row.id;
  PanelContainer* container = node != nullptr ? node->GetComponent<PanelContainer>() : nullptr;
  if (container != nullptr) {
    container->PackDic();
    diamondImage = container->Get<engine::Image>("Diamond");
    adBtn = container->Get<engine::Button>("ADBtn");
    diamondText = container->Get<engine::Text>("DiamondNum");
    adText = container->Get<engine::Text>("ADNum");
    progressImage = container->Get<engine::Image>("Progress");
    progressBar = container->Get<engine::Node>("ProgressBar");
    freeHint = container->Get<engine::Node>("Hint");
  }
  if (engine::Text* text = diamondText.Get()) text->text = Format(kRewardLabel, row.itemValue);
  consumeValue = row.consumeValue;
  itemValue = row.itemValue;
  if (engine::Image* image = diamondImage.Get()) {
    if (auto sprite = AtlasManager::Instance().LoadSprite(kAtlas, row.iconName)) image->sprite = sprite;
  }
  if (engine::Button* button = adBtn.Get()) button->onClick.AddListener(engine::Callback<>(this, &ShopItem::OnHandleADBtn));
  // Refresh reads ID and consumeValue, so it has to follow their assignment above.
  Refresh();
}

ShopItem::~ShopItem() {
  *alive_ = false;
  if (engine::Button* button = adBtn.Get()) button->onClick.RemoveAllListeners();
}

void ShopItem::Refresh() {
  // An offer that pays on each advertisement has no progress to show, so its counter is not looked
  // up. With consumeValue 3 and a counter of 2 the label reads "2/3" and the bar is two thirds
  // full.
  const int count = consumeValue == 1 ? 0 : UserDataManager::Instance().GetShopByID(ID);
  if (engine::Text* text = adText.Get()) {
    text->text = consumeValue == 1 ? std::string(kFreeLabel)
                                   : std::to_string(count) + "/" + std::to_string(consumeValue);
  }
  if (engine::Image* bar = progressImage.Get())
    bar->SetFillAmount(std::clamp(static_cast<float>(count) / static_cast<float>(consumeValue), 0.0f, 1.0f));
  if (engine::Node* bar = progressBar.Get()) bar->SetActive(consumeValue > 1);
  if (engine::Node* hint = freeHint.Get()) hint->SetActive(consumeValue == 1);
}

void ShopItem::OnHandleADBtn() {
  AudioManager::Instance().PlayAudio("btn");
  GoogleADManager* ads = GoogleADManager::Instance();
  if (ads == nullptr) return;
  // The offer's figures are captured now: the reward pays what was offered,
  // also when it arrives after the screen was taken apart.
  const int id = ID;
  const int consume = consumeValue;
  const int value = itemValue;
  // The callback holds its own share of the flag, so the flag outlives the offer. The destructor
  // sets it to false, and the callback tests it before touching `this`.
  std::shared_ptr<bool> alive = alive_;
  ads->ShowRewardedAd(CallBack([this, alive, id, consume, value] {
    // Paid also with no screen listening (the shop taken apart meanwhile).
    if (CountAd(id, consume, value) && MessageManager::ListenerCount(kGoldMessage) > 0)
      MessageManager::BroadMessage(kGoldMessage);
    if (*alive) Refresh();
  }));
}

bool ShopItem::CountAd(int id, int consumeValue, int itemValue) {
  if (consumeValue < 1) return false;
  UserDataManager& profile = UserDataManager::Instance();
  ProfileEdit edit = profile.BeginEdit();
  // The value handed back is compared as the count including this advertisement. With consumeValue
  // 3 and a stored 2 it is 3, so 3 is taken off again and the gems are added; with a stored 1 the
  // method leaves after counting.
  const int counter = profile.UpdateShopArr(id, 1);
  if (counter < consumeValue) return false;
  profile.UpdateShopArr(id, -consumeValue);
  profile.UpdateGold(itemValue);
  return true;
}
