// Delayed routines and delayed invocations.

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace nm {

// Runs routines and delayed invocations on behalf of components. startRoutine takes the coroutine
// handle over and resumes it at once; after that runRoutines resumes it whenever its wait is due.
// Ended entries are only flagged, and purgeDead later destroys their coroutines, so indexes hold
// while a loop is running. An id of 0 means that nothing was started.
RoutineId Engine::startRoutine(Component& owner, Routine routine) {
  Routine::Handle handle = routine.release();
  if (!handle) return 0;
  if (!owner.gameObject().activeInHierarchy() || owner.dead_) {
    logWarning("routine not started: " + owner.typeName() + " on \"" + owner.gameObject().name() + "\" is inactive");
    handle.destroy();
    return 0;
  }
  const RoutineId id = nextRoutineId_++;
  routines_.push_back(RoutineEntry{id, &owner, handle, false});
  resumeRoutine(routines_.size() - 1);
  return id;
}

void Engine::resumeRoutine(std::size_t index) {
  // Saved because routines nest: if entry 3 starts entry 7, the index goes 3, 7 and back to 3.
  const std::size_t outer = runningRoutine_;
  runningRoutine_ = index;
  Routine::Handle handle = routines_[index].handle;
  Component* owner = routines_[index].owner;
  // Each wait has to set the clock anew; a routine left at None is not resumed by runRoutines.
  handle.promise().clock = WaitClock::None;
  handle.resume();
  runningRoutine_ = outer;
  if (handle.promise().error) {
    logFailure(owner, "a routine", handle.promise().error);
    handle.promise().error = nullptr;
  }
  // Looked up by index again, as the routine may have started others and made the vector
  // reallocate.
  if (handle.done()) routines_[index].stopped = true;
}

void Engine::runRoutines() {
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const RoutineEntry& r = routines_[i];
    if (r.stopped) continue;
    const auto& p = r.handle.promise();
    // With sinceFrame 10, a Frame wait is passed over in frame 10 and resumed in frame 11.
    if (p.sinceFrame >= frameCount_) continue;
    bool due = false;
    switch (p.clock) {
      case WaitClock::Scaled: due = time_ >= p.until; break;
      case WaitClock::Real: due = realtime_ >= p.until; break;
      case WaitClock::Frame: due = true; break;
      case WaitClock::None: due = false; break;
    }
    if (due) resumeRoutine(i);
  }
}

void Engine::stopRoutines(const Component& owner) {
  for (RoutineEntry& r : routines_) {
    // Only flagged, since a routine may be stopping itself and its coroutine must outlive the
    // current resume.
    if (r.owner == &owner) r.stopped = true;
  }
}

void Engine::stopRoutine(const Component& owner, RoutineId id) {
  for (RoutineEntry& r : routines_) {
    if (r.owner == &owner && r.id == id) r.stopped = true;
  }
}

void Engine::runInvokes() {
  const std::size_t count = invokes_.size();
  for (std::size_t i = 0; i < count; ++i) {
    InvokeEntry& inv = invokes_[i];
    if (inv.cancelled || inv.sinceFrame >= frameCount_ || time_ < inv.due) continue;
    Component* owner = inv.owner;
    // Copied because the call may add invokes and leave inv dangling; for the same reason the
    // entry is updated before the call.
    const std::string operation = inv.operation;
    if (inv.period > 0) {
      // Adds to the due time, not to the current time, so lateness does not build up: due 1.0 with
      // period 0.5, run at 1.1, is next due at 1.5.
      inv.due += inv.period;
    } else {
      inv.cancelled = true;
    }
    // Starts true so that an operation that throws is not also reported as missing.
    bool found = true;
    try {
      found = owner->callOperation(operation, {});
    } catch (...) {
      logFailure(owner, "invoke of \"" + operation + "\"", std::current_exception());
    }
    if (!found) logError(owner->typeName() + " has no operation \"" + operation + "\" to invoke");
  }
}

}  // namespace nm
