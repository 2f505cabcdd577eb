#pragma once
// An object that belongs to the menu scene only (or to no scene at all): it deactivates itself wherever it
// does not belong. It also raises the frame-rate cap, as every scene carries one.

#include "platform/core/component.h"

namespace nm {

class objeSil : public Component {
public:
  static constexpr int kTargetFrameRate = 600;

  // Scene data: keep the object active in the menu scene "MainMenu".
  bool mainmenuSorgu = false;

  // Sets the application's target frame rate.
  void awake() override;
  // Deactivates the object unless mainmenuSorgu is set and the loaded scene is "MainMenu".
  void start() override;
};

}  // namespace nm
