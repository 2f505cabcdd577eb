#pragma once
// Swaps two child objects outside the menu scene: child 1 is the menu's look, child 2 the race's.

#include "platform/core/component.h"

namespace nm {

class wheelAc : public Component {
public:
  // Outside "MainMenu": deactivates child 1 and activates child 2. In the menu both keep their state.
  void start() override;
};

}  // namespace nm
