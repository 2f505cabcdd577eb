/*
 * Turns a clamped time fraction into eased progress with one closed formula per curve; a value
 * outside the enum falls back to linear.
 */
#include "platform/tween/ease.h"

#include <cmath>

#include "platform/core/math.h"

namespace nm {

float evaluate(Ease ease, float t) {
  t = clamp01(t);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) * 0.5f;
    case Ease::OutQuad: return t * (2.0f - t);
  }
  return t;
}

}  // namespace nm
