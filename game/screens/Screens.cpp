#include "screens/Screens.h"

#include "screens/achievement/AchievementLogic.h"
#include "screens/achievement/AchievementPanel.h"
#include "ui/UiClassRegistry.h"

void RegisterScreens() {
  UiClassRegistry& registry = UiClassRegistry::Get();
  registry.Register<AchievementLogic>("AchievementLogic");
  registry.Register<AchievementPanel>("AchievementPanel");
}
