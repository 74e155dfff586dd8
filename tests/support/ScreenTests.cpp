/*
 * Gets a booted game past its loading screen and taps nodes by path, with RunUntil and TapNode
 * doing the waiting.
 */
#include "support/ScreenTests.h"

#include <gtest/gtest.h>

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

void Tap(GameHarness& game, const std::string& path, int frames) {
  // A failed assertion returns from this helper only: the frames are skipped, but the calling test
  // goes on.
  ASSERT_TRUE(game.TapNode(path)) << path;
  game.Step(frames);
}

}  // namespace testing_support
