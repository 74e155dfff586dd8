/*
 * Works out which action a skin offers from its table row and the profile, and carries out using,
 * buying or unlocking it. Refresh sets the buttons' visibility, while the button handlers play the
 * click and pass the id to Use, Buy or Reward, which test the rules again at that moment instead
 * of relying on what the buttons show. The caller's callback runs only after one of these has
 * returned true. Bind has to come first, because Refresh skips widgets whose handles are empty.
 */
#include "screens/items/PlayerActions.h"

#include <string>

#include "ads/GoogleADManager.h"
#include "core/MessageManager.h"
#include "data/config/ConfigData.h"
#include "data/profile/UserDataManager.h"
#include "engine/render/Sprite.h"
#include "presentation/audio/AudioManager.h"
#include "screens/items/PlayerItem.h"
#include "ui/BasePanel.h"

namespace {

void Show(engine::Component* component, bool show) {
  if (component != nullptr) component->GetNode()->SetActive(show);
}

}  // namespace

void PlayerActions::Bind(const BasePanel& panel) {
  usedBtn = panel.GetItem<engine::Button>("UsedBtn");
  goldBtn = panel.GetItem<engine::Button>("DiamondBtn");
  adBtn = panel.GetItem<engine::Button>("ADBtn");
  // The face swapped in Refresh is the image on the buy button's own node, so it is reached
  // through the button and not by a name.
  if (engine::Button* button = goldBtn.Get()) diamondImage = button->GetNode()->GetComponent<engine::Image>();
  diamondNumText = panel.GetItem<engine::Text>("DiamondNum");
  usedText = panel.GetItem<engine::Text>("UsedText");
}

// Ownership outranks the lock type: an owned skin of type 1 shows the use button and no price. An
// id without a row gets lock type -1 and hides all three buttons.
void PlayerActions::Refresh(int selectId) {
  UserDataManager& profile = UserDataManager::Instance();
  const PlayerConfigure* record = ConfigData::Instance().GetPlayerConfigureByID(selectId);
  const bool owned = record != nullptr && profile.IsExistPlayer(selectId);
  const int lockType = record != nullptr ? record->lockType : -1;
  Show(usedBtn.Get(), record != nullptr && (owned || lockType == 0));
  if (engine::Text* text = usedText.Get()) text->text = selectId == profile.PlayerID() ? kUsing : kUse;
  Show(adBtn.Get(), record != nullptr && !owned && lockType == 2);
  const bool forGems = record != nullptr && !owned && lockType == 1;
  Show(goldBtn.Get(), forGems);
  // The price and face below matter only while the buy button shows, so they keep their old values
  // otherwise.
  if (!forGems) return;
  if (engine::Text* text = diamondNumText.Get()) text->text = std::to_string(record->gold);
  if (engine::Image* image = diamondImage.Get()) {
    // A balance equal to the price is enough: 100 gems against a price of 100 gives kDiamondOn, 99
    // gives kDiamondOff.
    const char* face = profile.TotalGold() < record->gold ? kDiamondOff : kDiamondOn;
    if (auto sprite = engine::SpriteAtlas::LoadSprite(std::string("Atlas/") + PlayerItem::kAtlas, face)) image->sprite = sprite;
  }
}

bool PlayerActions::IsKnown(int id) { return ConfigData::Instance().GetPlayerConfigureByID(id) != nullptr; }

bool PlayerActions::IsUsable(int id) {
  const PlayerConfigure* record = ConfigData::Instance().GetPlayerConfigureByID(id);
  return record != nullptr && (record->lockType == 0 || UserDataManager::Instance().IsExistPlayer(id));
}

bool PlayerActions::Use(int id) {
  UserDataManager& profile = UserDataManager::Instance();
  if (id == profile.PlayerID() || !IsUsable(id)) return false;
  profile.UpdatePlayerID(id);
  return true;
}

bool PlayerActions::Buy(int id) {
  const PlayerConfigure* record = ConfigData::Instance().GetPlayerConfigureByID(id);
  if (record == nullptr || record->lockType != 1) return false;
  UserDataManager& profile = UserDataManager::Instance();
  {
    // The inner block ends the edit before the message goes out, so listeners run when the
    // purchase is no longer in progress.
    ProfileEdit edit = profile.BeginEdit();
    if (!profile.BuyPlayer(id, record->gold)) return false;
    profile.UpdatePlayerID(id);
  }
  if (MessageManager::ListenerCount(kGoldMessage) > 0) MessageManager::BroadMessage(kGoldMessage);
  return true;
}

bool PlayerActions::Reward(int id) {
  const PlayerConfigure* record = ConfigData::Instance().GetPlayerConfigureByID(id);
  UserDataManager& profile = UserDataManager::Instance();
  // Ownership is tested again because the reward comes later than the tap, and the skin may have
  // been gained in between.
  if (record == nullptr || record->lockType != 2 || profile.IsExistPlayer(id)) return false;
  ProfileEdit edit = profile.BeginEdit();
  profile.AddPlayer(id);
  profile.UpdatePlayerID(id);
  return true;
}

void PlayerActions::OnUsedBtn(int selectId, const std::function<void()>& changed) {
  if (selectId == UserDataManager::Instance().PlayerID()) return;
  AudioManager::Instance().PlayAudio("btn");
  if (Use(selectId) && changed) changed();
}

void PlayerActions::OnGoldBtn(int selectId, const std::function<void()>& changed) {
  AudioManager::Instance().PlayAudio("btn");
  // Bought and put in use together; too few gems, or owned already: nothing.
  if (Buy(selectId) && changed) changed();
}

void PlayerActions::OnADBtn(int selectId, std::function<void()> changed) {
  AudioManager::Instance().PlayAudio("btn");
  GoogleADManager* ads = GoogleADManager::Instance();
  if (ads == nullptr || !IsKnown(selectId)) return;
  // The id and callback are captured by value, since the tap's handler may have returned long
  // before the reward arrives.
  ads->ShowRewardedAd(CallBack([selectId, changed = std::move(changed)] {
    // The skin asked for, whatever is selected when the reward arrives.
    if (Reward(selectId) && changed) changed();
  }));
}
