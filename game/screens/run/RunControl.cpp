#include "screens/run/RunControl.h"

#include "core/GameManagers.h"

RunControl& RunControl::Get() {
  // One per set of managers: the running game's controller fills it.
  return GameManagers::Current().Get<RunControl>();
}
