/*
 * Keeps each event as a function-local static, built on first use.
 */
#include "platform/framework/race_events.h"

namespace nm {

Event<>& RaceEvents::paused() {
  static Event<> event;
  return event;
}

Event<>& RaceEvents::resumed() {
  static Event<> event;
  return event;
}

}  // namespace nm
