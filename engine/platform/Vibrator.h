#pragma once
// The phone's vibrator, as the platform offers it. The desktop has none: the
// service look-up gives nothing unless the engine's services were built with
// one (tests pass a recording one); the browser's is navigator.vibrate.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class VibratorService {
public:
  virtual ~VibratorService() = default;
  /// Buzzes for `milliseconds`.
  virtual void Vibrate(std::int64_t milliseconds) = 0;
  /// Stops a running buzz.
  virtual void Cancel() = 0;
};

/// The platform's vibrator service, or nullptr when there is none. It lives
/// as long as the engine's services: keep it as a std::weak_ptr, which reads
/// empty once they are gone.
std::shared_ptr<VibratorService> FindVibratorService();

/// The platform's own vibrator, which the engine's services use unless they
/// were built with another: the browser's; none on the desktop.
std::shared_ptr<VibratorService> PlatformVibrator();

/// A vibrator that only remembers what it was asked; for tests.
class RecordingVibrator : public VibratorService {
public:
  void Vibrate(std::int64_t milliseconds) override { vibrations.push_back(milliseconds); }
  void Cancel() override { ++cancels; }

  std::vector<std::int64_t> vibrations;
  int cancels = 0;
};

}  // namespace engine
