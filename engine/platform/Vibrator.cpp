/*
 * Resolves the platform services from the attached owner, or from one process-wide default without
 * an owner; the vibrator look-up reads through that.
 */
#include "engine/platform/Vibrator.h"

#include "engine/core/ServiceSlot.h"
#include "engine/platform/PlatformServices.h"

namespace engine {

PlatformServices& PlatformServices::Get() {
  if (auto* owner = ServiceSlot<PlatformServices>::Attached()) return owner->Instance();
  static PlatformServices services;
  return services;
}

std::shared_ptr<VibratorService> FindVibratorService() { return PlatformServices::Get().vibrator; }

}  // namespace engine
