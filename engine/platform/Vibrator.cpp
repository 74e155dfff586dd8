/*
 * Owns the one installed service; callers borrow a raw pointer, which installing another service
 * leaves dangling.
 */
#include "engine/platform/Vibrator.h"

namespace engine {
namespace {

std::unique_ptr<VibratorService>& Installed() {
  static std::unique_ptr<VibratorService> service;
  return service;
}

}  // namespace

VibratorService* FindVibratorService() { return Installed().get(); }

void InstallVibratorService(std::unique_ptr<VibratorService> service) { Installed() = std::move(service); }

}  // namespace engine
