/*
 * Steps a booted game until a rewarded ad and the tables are in, then destroys the loading panel;
 * a failed boot skips the wait.
 */
#include "support/ScreenTests.h"

#include "ads/GoogleADManager.h"
#include "data/config/ConfigData.h"

namespace testing_support {

bool AdsAndTablesReady() {
  GoogleADManager* ads = GoogleADManager::Instance();
  return ads != nullptr && ads->HasRewarded() && ConfigData::Instance().AllTablesLoaded();
}

bool BootToScreens(GameHarness& game) {
  if (!game.Boot() || !game.RunUntil(AdsAndTablesReady, 5.0)) return false;
  UIPanelManager::Instance().DestroyPanel(PanelType::LoadingPanel);
  return true;
}

}  // namespace testing_support
