/*
 * Forwards handle calls to the state shared with Tweens, so a change counts from the tween's next
 * advance; a default-made handle has no state and ignores them.
 */
#include "platform/tween/tween.h"

#include "platform/tween/tween_state.h"

namespace nm {

Tween& Tween::setEase(Ease ease) {
  if (state_) state_->ease = ease;
  return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
  if (state_) {
    state_->loops = loops;
    state_->loopType = type;
  }
  return *this;
}

Tween& Tween::setUpdateUnscaled(bool unscaled) {
  if (state_) state_->unscaled = unscaled;
  return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
  if (state_) state_->onComplete = std::move(callback);
  return *this;
}

bool Tween::isActive() const {
  return state_ && state_->alive && (!state_->hasTarget || state_->target.get() != nullptr);
}

// Only sets a flag: Tweens drops the state from its list at the end of its next pass.
void Tween::kill() {
  if (state_) state_->alive = false;
}

}  // namespace nm
