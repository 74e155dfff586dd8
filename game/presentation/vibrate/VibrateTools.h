#pragma once
// A short buzz of the phone when the ball lands on a block. Callers ask only
// on Android; elsewhere there is no vibrator and every request is ignored.
#include <cstdint>
#include <memory>

#include "core/Singleton.h"
#include "engine/platform/Vibrator.h"

class VibrateTools : public Singleton<VibrateTools> {
public:
  /// Looks the platform's vibrator service up.
  void Init() override;
  /// Buzzes for `msecond` milliseconds when there is a vibrator and the
  /// profile's vibration setting is exactly 1.
  void StartVibrate(std::int64_t msecond);
  /// Stops a buzz, when there is a vibrator.
  void Cancel();
  /// Drops the service.
  void Dispose() override;

private:
  friend class Singleton<VibrateTools>;
  VibrateTools() = default;

  // The platform's service, which the engine's services own: reads empty
  // once they are gone, and every request is then ignored.
  std::weak_ptr<engine::VibratorService> vibrator;
};
