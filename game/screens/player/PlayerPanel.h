#pragma once
// The ball-skin screen: every skin of the skin table as a grid of tiles, the
// selected skin bouncing in the preview above them (drawn by the preview
// camera over this screen), its name, and the one action that fits it: use
// it, buy it with gems or unlock it by a rewarded advertisement. Two tabs
// (balls, roles) change only their own look. It opens with the skin in use
// selected.
#include <memory>
#include <vector>

#include "engine/render/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/items/PlayerActions.h"
#include "screens/items/PlayerItem.h"
#include "ui/BasePanel.h"

class PlayerPanel : public BasePanel {
public:
  static constexpr int kColumns = 4;
  /// Design pixels from one tile's corner to the next one's.
  static constexpr glm::vec2 kTileStep{174.0f, 214.0f};

  void OnAwaken() override;
  void Init() override;
  void OnOpenPanel() override;
  void ClosePanel() override;
  void Dispose() override;

  void OnHandleCloseBtn();
  void OnHandleBallBtn();
  void OnHandlePlayerBtn();
  void OnHandleUsedBtn();
  void OnHandleGoldBtn();
  void OnHandleADBtn();
  void OnHandleItemClick(int id);
  /// Tab look: 1 the ball tab selected, 2 the role tab.
  void RefreshBtnState(int state);
  /// The action for the selected skin, its name and the gem count.
  void RefreshBtn();
  /// Every tile's mark.
  void RefreshItemState();

  /// The skin screen while it exists, else nullptr.
  static PlayerPanel* Live();

private:
  /// Builds the tiles once the skin table is in; false while it is not.
  bool BuildItems();
  /// Selects and previews the skin in use and shows its action.
  void ShowSkinInUse();
  bool built_ = false;

public:

  engine::Handle<engine::Button> closeBtn, playerBtn, ballBtn;
  engine::Handle<engine::Image> ballImage, playerImage;
  engine::Handle<engine::Text> ballText, playerText, goldText, nameText, infoText;
  engine::Handle<engine::RectTransform> contentRectTrans, highlightRectTrans;
  PlayerActions actions;
  std::vector<std::unique_ptr<PlayerItem>> itemArr;
  /// Label colour of the unselected tab.
  engine::Color textColor{211.0f / 255.0f, 102.0f / 255.0f, 205.0f / 255.0f, 1.0f};
  int selectId = -1;
};
