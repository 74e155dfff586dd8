/*
 * Creates the registry on the first call, so static initialisers may already use it.
 */
#include "ui/UiClassRegistry.h"

UiClassRegistry& UiClassRegistry::Get() {
  static UiClassRegistry registry;
  return registry;
}
