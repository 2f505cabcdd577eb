/*
 * Keeps the handle behind instance() in a function-local static, shared by all timers, so a later
 * awake() replaces the earlier timer.
 */
#include "ads/show_box_timer.h"

#include "platform/core/engine.h"

namespace nm {

Handle<ShowBoxTimer>& ShowBoxTimer::slot() {
  static Handle<ShowBoxTimer> timer;
  return timer;
}

void ShowBoxTimer::start() { engine().keepAcrossLoads(gameObject()); }

bool ShowBoxTimer::callOperation(std::string_view name, const OperationArg&) { return name == "ShowBox"; }

}  // namespace nm
