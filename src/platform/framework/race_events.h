#pragma once
// The race's pause events. The race controller raises them and exposes them as its own; the pause panel
// answers them. Raising one with no subscriber does nothing.

#include "platform/core/event.h"

namespace nm {

struct RaceEvents {
  static Event<>& paused();
  static Event<>& resumed();
};

}  // namespace nm
