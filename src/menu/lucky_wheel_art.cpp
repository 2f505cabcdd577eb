/*
 * Turns the art by the progress of the spin animation, then lays the prize pictures on a circle
 * from the art's and the disc's angles added together.
 */
#include "menu/lucky_wheel_art.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/animator.h"

namespace nm {

float LuckyWheelArt::artAngle(float share) {
  const float left = 1 - clamp01(share);
  // Cubic easing: at share 0.5 the art stands at 2160 * 0.125 = 270 degrees, and the clamp holds
  // it at 0 past the end.
  return 360 * kTurns * left * left * left;
}

void LuckyWheelArt::lateUpdate() {
  GameObject* artObject = art.get();
  GameObject* discObject = disc.get();
  if (!artObject || !discObject) return;
  const Animator* animator = getComponent<Animator>();
  const bool turning = animator && animator->enabled() && !animator->currentState().empty();
  artObject->transform().setLocalEulerAngles({0, 0, turning ? artAngle(animator->normalizedTime()) : 0});

  // With wheel at 90, prize 2 gets 90 - 45 * 2 = 0 degrees and sits at the top.
  const float wheel = artObject->transform().localEulerAngles().z + discObject->transform().localEulerAngles().z;
  for (std::size_t r = 0; r < prizes.size(); ++r) {
    RectTransform* prize = prizes[r].get();
    if (!prize) continue;
    // Counter-clockwise from the top, in degrees.
    const float degrees = wheel - kSlotDegrees * static_cast<float>(r);
    const float radians = degrees * 3.14159265f / 180;
    prize->setAnchoredPosition({-std::sin(radians) * prizeRadius, std::cos(radians) * prizeRadius});
  }
}

}  // namespace nm
