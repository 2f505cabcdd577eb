/*
 * Hands every caller the same mutable settings object.
 */
#include "platform/vehicle/dv_settings.h"

namespace nm {

// Built on the first call, so static initialisers can use it.
DV_Settings& DV_Settings::instance() {
  static DV_Settings settings;
  return settings;
}

}  // namespace nm
