/*
 * Erasing a record destroys its listener list, while a trigger already running continues on its
 * own copy of it.
 */
#include "foundation/event_center.h"

namespace nm {

void EventCenter::ClearEventListener(std::string_view name) {
  if (auto it = actionDic.find(name); it != actionDic.end()) actionDic.erase(it);
}

bool EventCenter::EventExist(std::string_view name) const { return actionDic.find(name) != actionDic.end(); }

void EventCenter::DeleteEventListener() { actionDic.clear(); }

}  // namespace nm
