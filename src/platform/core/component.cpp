/*
 * Ties a component to its engine: scheduling calls reach the engine through object_, and the
 * engine holds routines and delayed invocations as entries that name their owner. A component must
 * therefore be attached to an object before it schedules anything. Its memory comes from the
 * object pool.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/object_pool.h"

namespace nm {

// Only enabled_ is carried over here; object_, clone_, type_ and overrides_ stay at their defaults
// until Engine::instantiate sets them.
Component::Component(const Component& other) : Referable(other), enabled_(other.enabled_) {}

Component::~Component() = default;

void* Component::operator new(std::size_t size) { return object_pool::allocate(size); }

void Component::operator delete(void* block, std::size_t size) noexcept { object_pool::release(block, size); }

bool Component::callOperation(std::string_view, const OperationArg&) { return false; }

Transform& Component::transform() const { return object_->transform(); }

Engine& Component::engine() const { return object_->engine(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (object_) object_->engine().refreshComponent(*this);
}

RoutineId Component::startRoutine(Routine routine) { return engine().startRoutine(*this, std::move(routine)); }

void Component::stopRoutine(RoutineId id) { engine().stopRoutine(*this, id); }

void Component::stopAllRoutines() { engine().stopRoutines(*this); }

void Component::invoke(std::string name, float delaySeconds) {
  Engine& e = engine();
  // A period of 0 marks a single call. At time 10 with a delay of 1.5 it falls due at 11.5.
  e.invokes_.push_back(Engine::InvokeEntry{this, std::move(name), e.time_ + delaySeconds, 0, e.frameCount_, false});
}

void Component::invokeRepeating(std::string name, float firstDelaySeconds, float periodSeconds) {
  Engine& e = engine();
  e.invokes_.push_back(
      Engine::InvokeEntry{this, std::move(name), e.time_ + firstDelaySeconds, periodSeconds, e.frameCount_, false});
}

void Component::cancelInvoke() {
  for (auto& inv : engine().invokes_) {
    // Flagged rather than erased, so cancelling from inside a walk over invokes_ shifts no
    // entries; isInvoking skips flagged ones.
    if (inv.owner == this) inv.cancelled = true;
  }
}

void Component::cancelInvoke(std::string_view name) {
  for (auto& inv : engine().invokes_) {
    if (inv.owner == this && inv.operation == name) inv.cancelled = true;
  }
}

bool Component::isInvoking(std::string_view name) const {
  for (const auto& inv : engine().invokes_) {
    if (inv.owner == this && !inv.cancelled && inv.operation == name) return true;
  }
  return false;
}

}  // namespace nm
