#pragma once
// One authored row of the panel configuration: what a screen needs to come
// into being.
#include <string>

#include "core/PanelEnums.h"

struct PanelConfig {
  PanelType panelType = PanelType::None;
  /// The anchor the layout hangs under.
  PanelLayer panelLayer = PanelLayer::FirstLayer;
  /// What closing the screen does.
  PanelCloseType panelCloseType = PanelCloseType::Hide;
  /// Class name of the logic half ("SongLogic").
  std::string LogicType;
  /// Resource path of the screen's authored layout ("Layouts/SongPanel").
  std::string panelPath;
};
