#pragma once
// What Tweens keeps per tween; shared with the Tween handles that set it up.

#include <cstdint>
#include <functional>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/tween/tween.h"

namespace nm::detail {

struct TweenState {
  enum class Kind { Rotate, MoveY, FadeText, Delay };

  Kind kind = Kind::Delay;
  // Empty for a delayed call; a tween whose target is gone ends silently.
  Handle<Referable> target;
  bool hasTarget = false;
  Vector3 end{};  // MoveY and FadeText use end.x
  RotateMode rotateMode = RotateMode::Fast;
  float duration = 0;

  Ease ease = Ease::OutQuad;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  std::function<void()> action;  // a delayed call's function
  std::function<void()> onComplete;

  // Taken from the target on the tween's first advance.
  bool started = false;
  Vector3 from{};
  Vector3 change{};
  std::int64_t cycle = 0;  // cycles finished
  double elapsed = 0;      // seconds into the current cycle
  bool alive = true;
};

}  // namespace nm::detail
