#include "screens/rate/RatePrompt.h"

#include "data/profile/UserDataManager.h"
#include "ui/UIPanelManager.h"

bool OpenRatePanelIfDue() {
  UserDataManager& profile = UserDataManager::Instance();
  if (!profile.IsRate()) return false;
  // Stored before the screen opens, so whatever the player does there the
  // prompt waits for the next day.
  profile.UpdateRateTimestamp();
  UIPanelManager::Instance().OpenPanel(PanelType::RatePanel);
  return true;
}
