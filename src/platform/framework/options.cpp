/*
 * Writes the player's options as integers into the stored preferences: it fills in absent keys,
 * keeps the control method within its range and flips the switches.
 */
#include "platform/framework/options.h"

#include <string>
#include <utility>

#include "platform/core/log.h"
#include "platform/settings/prefs.h"

namespace nm {

void Options::createMissing() {
  constexpr std::pair<std::string_view, int> kDefaults[] = {
      {kControllerType, static_cast<int>(ControllerType::KeyboardGamepad)},
      {kLensFlare, kDefaultLensFlare},
      {kBloom, kDefaultBloom},
      {kHqLights, kDefaultHqLights},
      {kGhost, kDefaultGhost},
  };
  for (const auto& [key, value] : kDefaults) {
    // Tests for the key, not its value, so a switch stored as 0 is not turned back on.
    if (!Prefs::hasKey(key)) Prefs::setInt(key, value);
  }
}

void Options::setControllerType(int method) {
  if (method < 0 || method >= kControlMethodCount) {
    logError("no control method " + std::to_string(method) + "; \"ControllerType\" stays " +
             std::to_string(Prefs::getInt(kControllerType)));
    return;
  }
  Prefs::setInt(kControllerType, method);
}

int Options::nextControllerType() {
  const int stored = Prefs::getInt(kControllerType);
  // With three methods this steps 0, 1, 2, 0. A stored value outside the range, such as 7 or -1,
  // also leads to 0.
  const int next = stored >= 0 && stored < kControlMethodCount - 1 ? stored + 1 : 0;
  Prefs::setInt(kControllerType, next);
  return next;
}

int Options::toggle(std::string_view key) {
  const int value = Prefs::getInt(key) != 0 ? 0 : 1;
  Prefs::setInt(key, value);
  return value;
}

}  // namespace nm
