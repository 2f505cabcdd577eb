#pragma once
// The vehicle package's settings: one per process, changed only by configuration code.

#include "platform/input/key.h"

namespace nm {

struct DV_Settings {
  // The key that asks the race camera for its next view.
  Key changeCameraKB = Key::C;

  static DV_Settings& instance();
};

}  // namespace nm
