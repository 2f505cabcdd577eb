#pragma once
// Keeps a part of a wheel that must not spin with it (a brake caliper) on the hub carrier. Put on a child of
// a wheel model whose local rotation is its steer and lean followed by its spin about its own x axis: each
// frame the child turns back about that axis until its forward axis lies level in the wheel model's
// parent's frame. So it steers and leans with the wheel but does not spin. Its own local rotation is
// replaced; its local position stays.

#include "platform/core/component.h"

namespace nm {

class HubCarrier : public Component {
public:
  void lateUpdate() override { hold(); }
  // The frame's work, at once.
  void hold();
};

}  // namespace nm
