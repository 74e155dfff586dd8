/*
 * Forwards buzz requests to the platform's vibrator through a weak pointer, so an absent service
 * turns them into no-ops.
 */
#include "presentation/vibrate/VibrateTools.h"

#include "data/profile/UserDataManager.h"

void VibrateTools::Init() {
  Singleton<VibrateTools>::Init();
  vibrator = engine::FindVibratorService();
}

void VibrateTools::StartVibrate(std::int64_t msecond) {
  // The lock keeps the service alive until the call returns.
  const std::shared_ptr<engine::VibratorService> service = vibrator.lock();
  if (service != nullptr && UserDataManager::Instance().Vibrate() == 1) service->Vibrate(msecond);
}

void VibrateTools::Cancel() {
  if (const std::shared_ptr<engine::VibratorService> service = vibrator.lock()) service->Cancel();
}

void VibrateTools::Dispose() { vibrator.reset(); }
