#pragma once
// What the screen tests share: booting to a state where a screen under test
// is the one on top, and reaching a screen's view half.
#include <string>

#include "core/PanelEnums.h"
#include "support/GameHarness.h"
#include "ui/BaseLogic.h"
#include "ui/UIPanelManager.h"

namespace testing_support {

/// The ad manager has loaded its first rewarded ad and every table is read.
bool AdsAndTablesReady();

/// Boots the game, waits (5 s of game time at most) for the ads and tables,
/// and takes start-up's loading screen down, which would otherwise lie over
/// the screen under test and lead on to a run. False when a step failed.
bool BootToScreens(GameHarness& game);

/// Taps the node at `path` (a scene path) once the screens take presses, and
/// runs `frames` frames for the tap to act; a node that is missing or takes
/// no tap fails the test.
void Tap(GameHarness& game, const std::string& path, int frames = 2);

/// The view half of the screen of `type`, or nullptr when it was never opened
/// or is of another class.
template <class View>
View* PanelView(PanelType type) {
  BaseLogic* logic = UIPanelManager::Instance().GetLogic(type);
  return logic != nullptr ? dynamic_cast<View*>(logic->uiPanel()) : nullptr;
}

/// Opens the screen of `type` through the panel manager and returns its view half.
template <class View>
View* OpenPanelView(PanelType type) {
  UIPanelManager::Instance().OpenPanel(type);
  return PanelView<View>(type);
}

}  // namespace testing_support
