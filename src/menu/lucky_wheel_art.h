#pragma once
// How the lucky wheel looks while it turns. The wheel's spin animation (on this object) turns the art
// some whole turns, slowing to a stop at its end, on top of the disc's own angle, which the wheel sets to
// the result's angle when a spin starts; the prize pictures ride on the disc, each in the middle of its
// result's slot. Segment r sits at r slots clockwise of the top, so the disc at result r's angle brings it
// under the pointer.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/rect_transform.h"

namespace nm {

class LuckyWheelArt : public Component {
public:
  static constexpr float kTurns = 6;
  static constexpr float kSlotDegrees = 45;

  // Scene data.
  Handle<GameObject> art;
  Handle<GameObject> disc;
  std::vector<Handle<RectTransform>> prizes;  // by result
  float prizeRadius = 195;

  // The art's turn, in degrees, at a share (0..1) of the spin: kTurns whole turns at the start, easing to 0.
  static float artAngle(float share);

  void lateUpdate() override;
};

}  // namespace nm
