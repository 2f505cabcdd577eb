#pragma once
// The networked view a car carries: the identity through which online play tells whether the car belongs
// to this phone. A marker for now; the online subsystem connects it to the networking client's view.

#include <cstdint>

#include "platform/core/component.h"

namespace nm {

class NetworkedView : public Component {
public:
  // The view's number and owning player as the networking service gave them; 0 until the car is online.
  std::int32_t viewId = 0;
  std::int32_t ownerPlayer = 0;
};

}  // namespace nm
