/*
 * Passes finite stored floats through and overwrites any other with def, so the next read takes
 * the early return, provided def itself is finite.
 */
#include "foundation/stored_float.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/settings/prefs.h"

namespace nm {

float storedFiniteFloat(std::string_view key, float def) {
  const float value = Prefs::getFloat(key, def);
  if (std::isfinite(value)) return value;
  logWarning("Stored " + std::string(key) + " = " + std::to_string(value) + " is not a finite number; reset to " +
             std::to_string(def));
  Prefs::setFloat(key, def);
  return def;
}

}  // namespace nm
