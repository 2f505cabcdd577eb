#pragma once
// One finger on the screen during a frame. Positions are in pixels.

#include "platform/core/math.h"

namespace nm {

// Began: the finger went down this frame. Moved / Stationary: it is down and did or did not move since the
// last frame. Ended / Canceled: it lifted or was taken away this frame, its last frame in the list.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{};
  // Movement since the last frame.
  Vector2 deltaPosition{};
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace nm
