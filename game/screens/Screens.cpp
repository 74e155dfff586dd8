/*
 * Ties seventeen pairs of screen classes, a Logic and a Panel each, to the names they are
 * registered under. One function passes each class as a template argument, with its name as text,
 * to the shared UiClassRegistry. No call uses the result of another, but these registrations exist
 * only once the function has run, so it must come before the first use of the names.
 */
#include "screens/Screens.h"

#include "screens/achievement/AchievementLogic.h"
#include "screens/achievement/AchievementPanel.h"
#include "screens/calibration/CalibrationLogic.h"
#include "screens/calibration/CalibrationPanel.h"
#include "screens/download/DownLoadLogic.h"
#include "screens/download/DownLoadPanel.h"
#include "screens/gift/GiftLogic.h"
#include "screens/gift/GiftPanel.h"
#include "screens/hud/GameLogic.h"
#include "screens/hud/GamePanel.h"
#include "screens/intro/IntroLogic.h"
#include "screens/intro/IntroPanel.h"
#include "screens/loading/LoadingLogic.h"
#include "screens/loading/LoadingPanel.h"
#include "screens/player/PlayerLogic.h"
#include "screens/player/PlayerPanel.h"
#include "screens/rate/RateLogic.h"
#include "screens/rate/RatePanel.h"
#include "screens/result/CelebrateLogic.h"
#include "screens/result/CelebratePanel.h"
#include "screens/revive/DieLogic.h"
#include "screens/revive/DiePanel.h"
#include "screens/shop/ShopLogic.h"
#include "screens/shop/ShopPanel.h"
#include "screens/setting/GameSettingLogic.h"
#include "screens/setting/GameSettingPanel.h"
#include "screens/setting/SettingLogic.h"
#include "screens/setting/SettingPanel.h"
#include "screens/sign/SignLogic.h"
#include "screens/sign/SignPanel.h"
#include "screens/song/SongLogic.h"
#include "screens/song/SongPanel.h"
#include "screens/tip/TipLogic.h"
#include "screens/tip/TipPanel.h"
#include "ui/UiClassRegistry.h"

// A new screen needs its two headers included above and two lines here, one for each class.
// Leaving a line out still compiles; the name is simply not registered by this function.
void RegisterScreens() {
  UiClassRegistry& registry = UiClassRegistry::Get();
  registry.Register<AchievementLogic>("AchievementLogic");
  registry.Register<AchievementPanel>("AchievementPanel");
  registry.Register<LoadingLogic>("LoadingLogic");
  registry.Register<LoadingPanel>("LoadingPanel");
  registry.Register<TipLogic>("TipLogic");
  registry.Register<TipPanel>("TipPanel");
  // The compiler does not compare the text with the type, so a key spelled Download would build
  // and register a different name.
  registry.Register<DownLoadLogic>("DownLoadLogic");
  registry.Register<DownLoadPanel>("DownLoadPanel");
  registry.Register<GiftLogic>("GiftLogic");
  registry.Register<GiftPanel>("GiftPanel");
  registry.Register<IntroLogic>("IntroLogic");
  registry.Register<IntroPanel>("IntroPanel");
  registry.Register<SignLogic>("SignLogic");
  registry.Register<SignPanel>("SignPanel");
  // The Die pair comes from the revive folder and the Celebrate pair below from result, so a
  // header's path does not follow from its key.
  registry.Register<DieLogic>("DieLogic");
  registry.Register<DiePanel>("DiePanel");
  registry.Register<CelebrateLogic>("CelebrateLogic");
  registry.Register<CelebratePanel>("CelebratePanel");
  registry.Register<GameLogic>("GameLogic");
  registry.Register<GamePanel>("GamePanel");
  registry.Register<PlayerLogic>("PlayerLogic");
  registry.Register<PlayerPanel>("PlayerPanel");
  registry.Register<ShopLogic>("ShopLogic");
  registry.Register<ShopPanel>("ShopPanel");
  registry.Register<SongLogic>("SongLogic");
  registry.Register<SongPanel>("SongPanel");
  registry.Register<SettingLogic>("SettingLogic");
  registry.Register<SettingPanel>("SettingPanel");
  // GameSetting and Setting are separate pairs from the same folder, so swapping their keys would
  // still compile.
  registry.Register<GameSettingLogic>("GameSettingLogic");
  registry.Register<GameSettingPanel>("GameSettingPanel");
  registry.Register<RateLogic>("RateLogic");
  registry.Register<RatePanel>("RatePanel");
  registry.Register<CalibrationLogic>("CalibrationLogic");
  registry.Register<CalibrationPanel>("CalibrationPanel");
}
