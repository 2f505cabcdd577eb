#pragma once
// Endless rotations of menu icons on unscaled time, so they keep moving while the game is paused.

#include "platform/core/component.h"

namespace nm {

class GameObject;

// Rocks the object to 20° about z and back, every 0.5 s each way (in-out sine), until it is destroyed.
void startRocking(GameObject& object);
// Turns the object a full 360° about z every 4 s at a steady rate, until it is destroyed.
void startSpinning(GameObject& object);

class AnimationPause : public Component {
public:
  // Scene data: rock (true) or spin (false).
  bool x = false;

  void start() override;
};

}  // namespace nm
