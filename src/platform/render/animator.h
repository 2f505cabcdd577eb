#pragma once
// Plays named animation states. No pose is animated yet; the animator keeps which state plays and how far
// it has got, which is what the game starts, stops and waits on.
//
// The first listed state is entered when the animator wakes. Time in the state advances by the scaled
// frame time times speed, in the every-frame step, only while the animator is active and enabled.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace nm {

struct AnimatorState {
  std::string name;
  float lengthSeconds = 1;
  bool loop = false;
};

class Animator : public Component {
public:
  Animator() = default;
  explicit Animator(std::vector<AnimatorState> states) : states_(std::move(states)) {}

  void awake() override;
  void update() override;

  const std::vector<AnimatorState>& states() const { return states_; }
  void setStates(std::vector<AnimatorState> states) { states_ = std::move(states); }
  bool hasState(std::string_view name) const;

  // Enters the named state at normalizedTime (0 its start, 1 its end), also when it is already playing.
  // An unknown name logs a warning and changes nothing.
  void play(std::string_view stateName, float normalizedTime = 0);

  // Empty before any state was entered.
  const std::string& currentState() const { return current_; }
  // Seconds played in the current state, scaled by speed.
  float stateTime() const { return stateTime_; }
  // stateTime over the state's length: it goes on past 1 (whole loops for a looping state); a state of
  // no length is at its end (1); 0 before any state.
  float normalizedTime() const;
  // A state that does not loop has reached its end.
  bool finished() const;

  float speed() const { return speed_; }
  void setSpeed(float speed) { speed_ = speed; }

private:
  const AnimatorState* findState(std::string_view name) const;

  std::vector<AnimatorState> states_;
  std::string current_;
  float stateTime_ = 0;
  float speed_ = 1;
};

}  // namespace nm
