// Common's start-up sequence and its pause hook: the one place that reaches
// every manager, so it belongs to the start-up of the whole game, on top of
// every other module, while Common itself stays with the helpers.
#include "core/Common.h"
#include "core/MonoUpdateManager.h"
#include "data/config/ConfigData.h"
#include "data/config/ConfigManager.h"
#include "data/download/AssetBundleManager.h"
#include "engine/app/App.h"
#include "gameplay/GameCtrl.h"
#include "ui/UIPanelManager.h"

void Common::OnStarten() {
  // Start order: the hub first, so that every later manager can register its
  // per-frame work; the request queue before the tables that it loads.
  MonoUpdateManager::Instance()->Startup();
  ConfigManager::Instance().StartUp();
  AssetBundleManager::Instance().StartUp();
  ConfigData::Instance().StartUp();
  GameCtrl::Instance().StartUp();
  // The panel manager opens the first screen: the loading screen, or the one
  // `--panel NAME` asks for instead.
  UIPanelManager::Instance().StartUp();
  if (const engine::App* app = engine::App::Current(); app != nullptr && app->Options().panel) {
    UIPanelManager::Instance().OpenPanel(*app->Options().panel);
  } else {
    UIPanelManager::Instance().OpenPanel(PanelType::LoadingPanel);
  }
}

void Common::OnApplicationPausen(bool state) {
  // Only a controller that exists can have a run to freeze.
  if (GameCtrl::Exists()) GameCtrl::Instance().OnApplicationPausen(state);
}
