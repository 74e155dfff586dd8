#pragma once
// One ball-skin tile: the skin's icon and name, and a mark for the skin in use
// (selected) or a locked skin (lock). A plain object owning one tile node;
// a tap reports the skin's id to the owner. Used by the skin screen's grid
// and the in-game ball strip.
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "data/record/PlayerConfigure.h"
#include "engine/scene/Node.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class PlayerItem {
public:
  using ItemCallBack = std::function<void(int playerId)>;
  static constexpr const char* kItemPath = "Panel/PlayerItem";
  /// A tile's node is named this, "_" and its skin's id.
  static constexpr const char* kNodeName = "PlayerItem";
  static constexpr const char* kAtlas = "Player";
  static constexpr const char* kSelected = "PL_Selected_001";
  static constexpr const char* kLock = "PL_Lock_001";

  PlayerItem(engine::Node* node, const PlayerConfigure& record, ItemCallBack callBack);
  PlayerItem(const PlayerItem&) = delete;
  PlayerItem& operator=(const PlayerItem&) = delete;

  /// The mark: selected for the skin in use, none for an owned or free skin, else the lock.
  void RefreshIconState();
  void OnHandleItemClick();
  /// Puts the tile in cell `index` of a grid `columns` wide, cells `step`
  /// design pixels apart, filled row by row from the parent's top-left corner.
  void Place(int index, int columns, glm::vec2 step);
  /// The parent's size that holds `count` tiles of that grid.
  static glm::vec2 GridSize(int count, int columns, glm::vec2 step);
  /// Puts `frame` over the tile of skin `id` and shows it; hides it when no tile has that id.
  static void Frame(engine::RectTransform* frame, const std::vector<std::unique_ptr<PlayerItem>>& items, int id);

  int PlayerID = 0;
  int lockState = -1;
  ItemCallBack itemCallBack;
  engine::Handle<engine::Node> trans;
  engine::Handle<engine::Button> itemBtn;
  engine::Handle<engine::Image> playerIcon, equipImage;
  engine::Handle<engine::Text> playerNameText;
};
