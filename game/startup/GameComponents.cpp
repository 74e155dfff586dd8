/*
 * Fills the one shared component registry in a single pass, pairing a text key with each C++ type,
 * and leaves the screens' share to RegisterScreens.
 */
#include "startup/GameComponents.h"

#include "ads/GoogleADManager.h"
#include "core/EventTriggerListener.h"
#include "core/MonoUpdateManager.h"
#include "data/chart/Convert2Song.h"
#include "engine/resources/ComponentRegistry.h"
#include "gameplay/PlayerManager.h"
#include "screens/BallPreview.h"
#include "screens/Screens.h"
#include "startup/Game.h"
#include "ui/PanelContainer.h"
#include "ui/scroll/SuperScrollView.h"
#include "ui/scroll/Test.h"

void RegisterGameComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  // The string, not the C++ class name, is the key that scene and prefab data use, so renaming a
  // class must leave its string unchanged. Game sits on the start scene's root, so this has to run
  // before that scene is loaded.
  registry.Register<Game>("Game");
  registry.Register<MonoUpdateManager>("MonoUpdateManager");
  registry.Register<EventTriggerListener>("EventTriggerListener");
  registry.Register<GoogleADManager>("GoogleADManager");
  registry.Register<PanelContainer>("PanelContainer");
  registry.Register<SuperScrollView>("SuperScrollView");
  registry.Register<Test>("Test");
  RegisterScreens();
  registry.Register<Convert2Song>("Convert2Song");
  // The skin screens sit below gameplay: they preview skins on the run's ball through this.
  BallPreview::SetCurrent(&PlayerManager::Preview());
}
