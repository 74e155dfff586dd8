/*
 * Shows the shop's offers and keeps the gem count and banner in step with the panel's state.
 * Offers are built once, from Init or from the update hook if the table was still empty then.
 * RefreshPanel redraws the count and the offers and shows the banner, while ClosePanel and Dispose
 * both hide it. A payout message from an offer comes back through the hooks and starts the gem
 * flight.
 */
#include "screens/shop/ShopPanel.h"

#include "ads/GoogleADManager.h"
#include "core/GameTools.h"
#include "data/config/ConfigData.h"
#include "data/profile/UserDataManager.h"
#include "presentation/audio/AudioManager.h"
#include "presentation/effect/EffectManager.h"
#include "presentation/pool/PoolTypes.h"

void ShopPanel::OnAwaken() {
  closeBtn = GetItem<engine::Button>("CloseBtn");
  goldText = GetItem<engine::Text>("GoldText");
  contentRectTrans = GetItem<engine::RectTransform>("Content");
  if (engine::Button* button = closeBtn.Get())
    button->onClick.AddListener(engine::Callback<>(this, &ShopPanel::OnHandleCloseBtn));
  hooks.AddListener<>(ShopItem::kGoldMessage, [this] { OnHandleGoldMessage(); });
  // Opened before the shop table arrived: the offers are built once it is in.
  hooks.RegisterUpdate([this] {
    if (!built_) BuildItems();
  });
}

void ShopPanel::Init() { BuildItems(); }

void ShopPanel::BuildItems() {
  const std::vector<ShopConfig>& rows = ConfigData::Instance().ShopConfigArr;
  engine::RectTransform* content = contentRectTrans.Get();
  // Leaving before built_ is set keeps the update hook trying again on later frames.
  if (rows.empty() || content == nullptr) return;
  // Set before the loop, so rows that are skipped or fail to load do not cause another build.
  built_ = true;
  for (const ShopConfig& row : rows) {
    if (!ShopItem::IsValidRow(row)) continue;
    engine::Node* node = GameTools::ResourceLoad(itemPath, content->GetNode());
    if (node == nullptr) continue;
    auto item = std::make_unique<ShopItem>(node, row);
    // One under the other: the rows are loaded at the content's top.
    if (engine::RectTransform* rect = item->itemTrans.Get())
      rect->anchoredPosition = glm::vec2(0.0f, -kRowStep * static_cast<float>(itemArr.size()));
    itemArr.push_back(std::move(item));
  }
  // A content rectangle as long as its rows lets a scroll area move over all of them.
  content->sizeDelta.y = kRowStep * static_cast<float>(itemArr.size());
}

void ShopPanel::OnOpenPanel() { BasePanel::OnOpenPanel(); }

void ShopPanel::RefreshPanel() {
  BasePanel::RefreshPanel();
  ShowGold();
  for (auto& item : itemArr) item->Refresh();
  if (GoogleADManager* ads = GoogleADManager::Instance()) ads->ShowBanner(true, this);
}

void ShopPanel::ShowGold() {
  if (engine::Text* text = goldText.Get()) text->text = std::to_string(UserDataManager::Instance().TotalGold());
}

void ShopPanel::ClosePanel() {
  BasePanel::ClosePanel();
  if (GoogleADManager* ads = GoogleADManager::Instance()) ads->ShowBanner(false, this);
}

void ShopPanel::Dispose() {
  if (GoogleADManager* ads = GoogleADManager::Instance()) ads->ShowBanner(false, this);
  // Destroying the offers runs their destructors, which remove the button listeners and clear
  // their alive flags, before the base class disposes the panel.
  itemArr.clear();
  BasePanel::Dispose();
}

void ShopPanel::OnHandleCloseBtn() {
  AudioManager::Instance().PlayAudio("btn");
  ClosePanel();
}

void ShopPanel::OnHandleGoldMessage() {
  engine::Node* root = panelObj.Get();
  engine::Text* text = goldText.Get();
  if (root == nullptr || text == nullptr) return;
  // The callback holds a handle instead of `this`, so it does not depend on the panel still
  // existing when the flight lands. It reads the total at that moment, so overlapping payouts show
  // the latest value.
  engine::Handle<engine::Text> counter(text);
  // The count moves only once the gems have landed in it.
  EffectManager::Instance().PlayDiamondEffect(root, text->GetNode()->Position(), kFlightGems, CallBack([counter] {
    if (engine::Text* shown = counter.Get()) shown->text = std::to_string(UserDataManager::Instance().TotalGold());
  }), PoolType::UIDiamond);
}
