/*
 * Passes vibration requests to the platform service found by Init; before Init, after Dispose or
 * without a service, requests do nothing.
 */
#include "presentation/vibrate/VibrateTools.h"

#include "data/profile/UserDataManager.h"

void VibrateTools::Init() {
  Singleton<VibrateTools>::Init();
  vibrator = engine::FindVibratorService();
}

void VibrateTools::StartVibrate(std::int64_t msecond) {
  if (vibrator != nullptr && UserDataManager::Instance().Vibrate() == 1) vibrator->Vibrate(msecond);
}

void VibrateTools::Cancel() {
  if (vibrator != nullptr) vibrator->Cancel();
}

void VibrateTools::Dispose() { vibrator = nullptr; }
