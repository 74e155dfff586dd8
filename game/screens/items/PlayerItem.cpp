/*
 * Fills one skin tile from its table row, keeps its mark in step with the profile and passes taps
 * to the owner's callback. The constructor finds the widgets, wires the tap and sets the first
 * mark; after the profile changes, RefreshIconState has to be called again. Place and GridSize
 * share one grid rule, so both need the same columns and step, and Frame copies the position that
 * Place has set.
 */
#include "screens/items/PlayerItem.h"

#include <algorithm>
#include <string>

#include "data/profile/UserDataManager.h"
#include "engine/render/Sprite.h"
#include "engine/scene/RectTransform.h"
#include "ui/PanelContainer.h"

PlayerItem::PlayerItem(engine::Node* node, const PlayerConfigure& record, ItemCallBack callBack) {
  trans = node;
  PlayerID = record.id;
  // Each tile can be found by its skin: "PlayerItem_3".
  if (node != nullptr) node->SetName(std::string(kNodeName) + "_" + std::to_string(record.id));
  lockState = record.lockType;
  itemCallBack = std::move(callBack);
  if (PanelContainer* container = node != nullptr ? node->GetComponentInChildren<PanelContainer>(true) : nullptr) {
    container->PackDic();
    itemBtn = container->Get<engine::Button>("PlayerItem");
    playerIcon = container->Get<engine::Image>("Icon");
    equipImage = container->Get<engine::Image>("State");
    playerNameText = container->Get<engine::Text>("Text");
  }
  if (engine::Image* icon = playerIcon.Get()) {
    if (auto sprite = engine::SpriteAtlas::LoadSprite("Atlas/" + record.atlas, record.icon)) {
      icon->sprite = sprite;
      // Comes after the sprite is assigned, because the native size is taken from it.
      icon->SetNativeSize();
    }
  }
  // The listener keeps a pointer to this tile, so the object must stay alive and at the same
  // address while the button can still fire.
  if (engine::Button* button = itemBtn.Get()) button->onClick.AddListener(engine::Callback<>(this, &PlayerItem::OnHandleItemClick));
  if (engine::Text* text = playerNameText.Get()) text->text = record.name;
  RefreshIconState();
}

void PlayerItem::OnHandleItemClick() {
  if (itemCallBack) itemCallBack(PlayerID);
}

void PlayerItem::RefreshIconState() {
  engine::Image* mark = equipImage.Get();
  if (mark == nullptr) return;
  UserDataManager& profile = UserDataManager::Instance();
  const char* sprite = nullptr;
  // Tested before the lock, so the skin in use shows as selected whatever its lock state.
  if (profile.PlayerID() == PlayerID) {
    sprite = kSelected;
  } else if (!profile.IsExistPlayer(PlayerID) && lockState != 0) {
    sprite = kLock;
  }
  mark->SetEnabled(sprite != nullptr);
  if (sprite != nullptr) {
    if (auto picture = engine::SpriteAtlas::LoadSprite(std::string("Atlas/") + kAtlas, sprite)) mark->sprite = picture;
  }
}

void PlayerItem::Place(int index, int columns, glm::vec2 step) {
  engine::Node* node = trans.Get();
  engine::RectTransform* rect = node != nullptr ? node->GetComponent<engine::RectTransform>() : nullptr;
  if (rect == nullptr || columns < 1) return;
  // With anchors and pivot at the top-left corner, offsets count from there, and y grows upward,
  // so lower rows are negative. Index 5 in 4 columns with a step of 170 by 196 is column 1, row 1,
  // at (170, −196).
  rect->anchorMin = rect->anchorMax = rect->pivot = {0.0f, 1.0f};
  rect->anchoredPosition = {static_cast<float>(index % columns) * step.x, -static_cast<float>(index / columns) * step.y};
}

glm::vec2 PlayerItem::GridSize(int count, int columns, glm::vec2 step) {
  if (count < 1 || columns < 1) return glm::vec2(0.0f);
  // Rounds up so that a part-filled row counts: 9 tiles in 4 columns give (9 + 3) / 4 = 3 rows,
  // and a step of 170 by 196 makes 680 by 588. Fewer tiles than columns narrow the width instead.
  const int rows = (count + columns - 1) / columns;
  return {static_cast<float>(std::min(count, columns)) * step.x, static_cast<float>(rows) * step.y};
}

void PlayerItem::Frame(engine::RectTransform* frame, const std::vector<std::unique_ptr<PlayerItem>>& items, int id) {
  if (frame == nullptr) return;
  engine::RectTransform* tile = nullptr;
  for (const auto& item : items) {
    if (item->PlayerID == id && item->trans) tile = item->trans->GetComponent<engine::RectTransform>();
  }
  frame->GetNode()->SetActive(tile != nullptr);
  if (tile == nullptr) return;
  // The anchored position means the same place only under equal anchors and pivot, so these are
  // copied with it. The frame must also share the tiles' parent.
  frame->anchorMin = tile->anchorMin;
  frame->anchorMax = tile->anchorMax;
  frame->pivot = tile->pivot;
  frame->anchoredPosition = tile->anchoredPosition;
  // Over the tiles, which were added after it.
  frame->GetNode()->SetAsLastSibling();
}
