/*
 * Starts one endless tween on the object and leaves the motion to the tween system, so no
 * per-frame code is needed here.
 */
#include "menu/animation_pause.h"

#include "platform/core/game_object.h"
#include "platform/tween/tweens.h"

namespace nm {

void startRocking(GameObject& object) {
  Tweens::of(object.engine())
      .rotateTo(object, {0, 0, 20}, 0.5f, RotateMode::FastBeyond360)
      .setEase(Ease::InOutSine)
      .setLoops(-1, LoopType::Yoyo)
      .setUpdateUnscaled();
}

// Incremental loops continue from where the last one ended, 360° then 720°, and linear easing
// keeps the speed constant across the join.
void startSpinning(GameObject& object) {
  Tweens::of(object.engine())
      .rotateTo(object, {0, 0, 360}, 4.0f, RotateMode::FastBeyond360)
      .setEase(Ease::Linear)
      .setLoops(-1, LoopType::Incremental)
      .setUpdateUnscaled();
}

void AnimationPause::start() {
  if (x) {
    startRocking(gameObject());
  } else {
    startSpinning(gameObject());
  }
}

}  // namespace nm
