/*
 * Holds the single shared RunControl, created on the first Get() call.
 */
#include "screens/run/RunControl.h"

RunControl& RunControl::Get() {
  static RunControl control;
  return control;
}
