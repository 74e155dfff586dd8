/*
 * Runs the skin screen: it builds a grid of tiles from the skin table, previews the tapped skin on
 * a ball and offers the action that fits it. A tap only changes selectId, which RefreshBtn turns
 * into buttons, frame and texts; the profile changes through PlayerActions, whose callbacks then
 * redraw both the buttons and the tile marks. OnAwaken must have filled the handles before Init
 * builds the tiles. Because the table can arrive after the screen opens, built_ decides whether
 * OnOpenPanel or the update hook shows the skin in use.
 */
#include "screens/player/PlayerPanel.h"

#include <string>

#include "core/MonoUpdateManager.h"
#include "core/Common.h"
#include "core/GameTools.h"
#include "data/config/ConfigData.h"
#include "data/profile/UserDataManager.h"
#include "engine/render/Sprite.h"
#include "presentation/audio/AudioManager.h"
#include "screens/BallPreview.h"
#include "ui/UIPanelManager.h"

namespace {

// The picture of a tab button: its child "Icon".
engine::Image* TabIcon(engine::Button* button) {
  engine::Node* icon = button != nullptr ? button->GetNode()->Find("Icon") : nullptr;
  return icon != nullptr ? icon->GetComponent<engine::Image>() : nullptr;
}

// When the sprite can't be loaded the image keeps the one it has.
void SetSprite(engine::Image* image, const char* name) {
  if (image == nullptr) return;
  if (auto sprite = engine::SpriteAtlas::LoadSprite(std::string("Atlas/") + PlayerItem::kAtlas, name)) image->sprite = sprite;
}

// A button absent from the layout is skipped, so the rest of the screen still gets its handlers.
void Wire(engine::Button* button, PlayerPanel* panel, void (PlayerPanel::*handler)()) {
  if (button != nullptr) button->onClick.AddListener(engine::Callback<>(panel, handler));
}

}  // namespace

// Finds the view through its logic half; the cast gives nullptr when that half has no view or one
// of another type.
PlayerPanel* PlayerPanel::Live() {
  BaseLogic* logic = UIPanelManager::Instance().GetLogic(PanelType::PlayerPanel);
  return logic != nullptr ? dynamic_cast<PlayerPanel*>(logic->uiPanel()) : nullptr;
}

void PlayerPanel::OnAwaken() {
  closeBtn = GetItem<engine::Button>("CloseBtn");
  playerBtn = GetItem<engine::Button>("PlayerBtn");
  ballBtn = GetItem<engine::Button>("BallBtn");
  ballImage = GetItem<engine::Image>("BallMask");
  playerImage = GetItem<engine::Image>("PlayerMask");
  ballText = GetItem<engine::Text>("BallText");
  playerText = GetItem<engine::Text>("PlayerText");
  goldText = GetItem<engine::Text>("GoldText");
  nameText = GetItem<engine::Text>("SkinName");
  infoText = GetItem<engine::Text>("SkinInfo");
  contentRectTrans = GetItem<engine::RectTransform>("Content");
  highlightRectTrans = GetItem<engine::RectTransform>("Highlight");
  // Bind fills the three action handles that are wired below, so it has to run before those Wire
  // calls.
  actions.Bind(*this);
  Wire(closeBtn.Get(), this, &PlayerPanel::OnHandleCloseBtn);
  Wire(ballBtn.Get(), this, &PlayerPanel::OnHandleBallBtn);
  Wire(playerBtn.Get(), this, &PlayerPanel::OnHandlePlayerBtn);
  Wire(actions.usedBtn.Get(), this, &PlayerPanel::OnHandleUsedBtn);
  Wire(actions.goldBtn.Get(), this, &PlayerPanel::OnHandleGoldBtn);
  Wire(actions.adBtn.Get(), this, &PlayerPanel::OnHandleADBtn);
}

void PlayerPanel::Init() {
  RefreshBtnState(1);
  if (BuildItems()) return;
  // Opened before the skin table arrived (a screen opened at start-up): the
  // tiles are built, and the skin in use shown, once it is in.
  hooks.RegisterUpdate(Action([this] {
    // After the tiles exist this returns at its first test. While the screen is hidden only the
    // tiles are built, as OnOpenPanel shows the skin in use at the next opening.
    if (built_ || !BuildItems()) return;
    engine::Node* root = panelObj.Get();
    if (root != nullptr && root->ActiveSelf()) ShowSkinInUse();
  }));
}

// Returns whether the tiles are built: true at once on a repeated call, false while the table is
// empty. Calling it every frame is therefore harmless and never doubles the tiles.
bool PlayerPanel::BuildItems() {
  const std::vector<PlayerConfigure>& rows = ConfigData::Instance().PlayerDataArr;
  if (built_ || rows.empty()) return built_;
  built_ = true;
  engine::RectTransform* content = contentRectTrans.Get();
  for (const PlayerConfigure& row : rows) {
    engine::Node* node = GameTools::ResourceLoadRect(PlayerItem::kItemPath, content != nullptr ? content->GetNode() : nullptr);
    if (node == nullptr) continue;
    auto item = std::make_unique<PlayerItem>(node, row, [this](int id) { OnHandleItemClick(id); });
    // The cell is the number of tiles made so far, not the row's position, so a row whose node
    // failed to load leaves no gap. With rows A, B and C and no node for B, A gets cell 0 and C
    // gets cell 1.
    item->Place(static_cast<int>(itemArr.size()), kColumns, kTileStep);
    itemArr.push_back(std::move(item));
  }
  // Sized by the tiles really made, to match the cells handed out above.
  if (content != nullptr) content->sizeDelta = PlayerItem::GridSize(static_cast<int>(itemArr.size()), kColumns, kTileStep);
  return true;
}

void PlayerPanel::OnOpenPanel() {
  BasePanel::OnOpenPanel();
  if (engine::Camera* camera = Common::PlayerCamera()) camera->SetEnabled(true);
  // Without tiles there is nothing to frame or mark yet; the hook from Init catches up when the
  // table arrives.
  if (built_) ShowSkinInUse();
}

void PlayerPanel::ShowSkinInUse() {
  // The screen opens on the skin in use, so no action can ever store a skin
  // nobody selected; its own id is previewed, so a skin put in use elsewhere
  // since the last preview is the one that shows.
  selectId = UserDataManager::Instance().PlayerID();
  if (BallPreview* ball = BallPreview::Current()) ball->ShowPlayerByID(selectId, true);
  RefreshBtn();
  RefreshItemState();
}

void PlayerPanel::ClosePanel() {
  BasePanel::ClosePanel();
  if (engine::Camera* camera = Common::PlayerCamera()) camera->SetEnabled(false);
}

void PlayerPanel::Dispose() {
  // Taken apart while open: the preview goes with it.
  if (engine::Camera* camera = Common::PlayerCamera()) camera->SetEnabled(false);
  BasePanel::Dispose();
}

void PlayerPanel::OnHandleCloseBtn() {
  AudioManager::Instance().PlayAudio("btn");
  ClosePanel();
}

// Only the look of the two tabs changes here, not the grid. State 1 lights the ball tab: its "a"
// icon, its mask on and white text, while the other tab gets the "b" icon, no mask and textColor.
// State 2 is the reverse.
void PlayerPanel::RefreshBtnState(int state) {
  SetSprite(TabIcon(ballBtn.Get()), state == 1 ? "PL_Sphere_001a" : "PL_Sphere_001b");
  SetSprite(TabIcon(playerBtn.Get()), state == 2 ? "PL_Role_001a" : "PL_Role_001b");
  if (engine::Image* mask = ballImage.Get()) mask->SetEnabled(state == 1);
  if (engine::Image* mask = playerImage.Get()) mask->SetEnabled(state == 2);
  const engine::Color white(1.0f);
  if (engine::Text* text = ballText.Get()) text->color = state == 1 ? white : textColor;
  if (engine::Text* text = playerText.Get()) text->color = state == 2 ? white : textColor;
}

void PlayerPanel::OnHandleBallBtn() {
  AudioManager::Instance().PlayAudio("btn");
  RefreshBtnState(1);
}

void PlayerPanel::OnHandlePlayerBtn() { RefreshBtnState(2); }

// Selecting is a preview and leaves the profile alone. The tile marks follow the skin in use and
// ownership, neither of which a tap changes, so RefreshItemState isn't needed.
void PlayerPanel::OnHandleItemClick(int id) {
  AudioManager::Instance().PlayAudio("btn");
  selectId = id;
  if (BallPreview* ball = BallPreview::Current()) ball->ShowPlayerByID(id, true);
  RefreshBtn();
}

// Redraws what depends on selectId, so set that first. An id without a table row blanks the name
// and description, and actions.Refresh hides the buttons.
void PlayerPanel::RefreshBtn() {
  actions.Refresh(selectId);
  PlayerItem::Frame(highlightRectTrans.Get(), itemArr, selectId);
  const PlayerConfigure* record = ConfigData::Instance().GetPlayerConfigureByID(selectId);
  if (engine::Text* text = nameText.Get()) text->text = record != nullptr ? record->name : std::string();
  if (engine::Text* text = infoText.Get()) text->text = record != nullptr ? record->info : std::string();
  if (engine::Text* text = goldText.Get()) text->text = std::to_string(UserDataManager::Instance().TotalGold());
}

// Putting a skin in use alters two tiles, the one losing the selected mark and the one gaining it,
// so the whole strip of marks is redrawn.
void PlayerPanel::RefreshItemState() {
  for (auto& item : itemArr) item->RefreshIconState();
}

void PlayerPanel::OnHandleUsedBtn() {
  // This callback runs before OnUsedBtn returns, so capturing the panel itself is fine here,
  // unlike for the advertisement below.
  PlayerActions::OnUsedBtn(selectId, [this] {
    RefreshBtn();
    RefreshItemState();
  });
}

void PlayerPanel::OnHandleGoldBtn() {
  // RefreshBtn shows the new gem count.
  PlayerActions::OnGoldBtn(selectId, [this] {
    RefreshBtn();
    RefreshItemState();
  });
}

void PlayerPanel::OnHandleADBtn() {
  // The reward may arrive after this panel is gone, so the callback captures nothing and asks Live
  // for the current one. RefreshBtn then draws the skin selected by that time, which may differ
  // from the one unlocked.
  PlayerActions::OnADBtn(selectId, [] {
    if (PlayerPanel* panel = Live()) {
      panel->RefreshBtn();
      panel->RefreshItemState();
    }
  });
}
