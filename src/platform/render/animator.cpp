/*
 * Keeps a clock over a list of named states: play chooses a state and sets the clock, update
 * advances it, and normalizedTime and finished measure it against the state's length. The current
 * state is held by name and looked up at each use, so after setStates the new list counts at once.
 */
#include "platform/render/animator.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace nm {

void Animator::awake() {
  // A state already entered before waking is kept.
  if (current_.empty() && !states_.empty()) play(states_.front().name);
}

void Animator::update() {
  if (!current_.empty()) stateTime_ += engine().deltaTime() * speed_;
}

const AnimatorState* Animator::findState(std::string_view name) const {
  for (const AnimatorState& state : states_) {
    if (state.name == name) return &state;
  }
  return nullptr;
}

bool Animator::hasState(std::string_view name) const { return findState(name) != nullptr; }

void Animator::play(std::string_view stateName, float normalizedTime) {
  const AnimatorState* state = findState(stateName);
  if (!state) {
    logWarning("Animator on \"" + gameObject().name() + "\": no state named \"" +
               std::string(stateName) + "\"");
    return;
  }
  current_ = state->name;
  // Half way into a state of 4 s starts the clock at 2 s.
  stateTime_ = normalizedTime * state->lengthSeconds;
}

float Animator::normalizedTime() const {
  const AnimatorState* state = findState(current_);
  if (!state) return 0;
  // Written as a negation so that a NaN length also counts as no length.
  if (!(state->lengthSeconds > 0)) return 1;
  return stateTime_ / state->lengthSeconds;
}

bool Animator::finished() const {
  const AnimatorState* state = findState(current_);
  return state && !state->loop && normalizedTime() >= 1;
}

}  // namespace nm
