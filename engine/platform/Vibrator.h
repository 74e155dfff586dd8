#pragma once
// The phone's vibrator, as the platform offers it. The desktop has none: the
// service look-up gives nothing unless one was installed (tests install a
// recording one; a port installs the platform's own).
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

/// The platform's vibrator service, or nullptr when there is none.
VibratorService* FindVibratorService();
/// Makes `service` the platform's vibrator (nullptr: none again).
void InstallVibratorService(std::unique_ptr<VibratorService> service);

/// A vibrator that only remembers what it was asked; for tests.
class RecordingVibrator : public VibratorService {
public:
  void Vibrate(std::int64_t milliseconds) override { vibrations.push_back(milliseconds); }
  void Cancel() override { ++cancels; }

  std::vector<std::int64_t> vibrations;
  int cancels = 0;
};

}  // namespace engine
