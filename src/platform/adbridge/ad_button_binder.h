#pragma once
// The ad kit's button binder: scene data lists buttons per placement, and each listed button shows its
// record's placement ad when pressed (skipped while ads are suppressed, as every placement ad).

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/button.h"

namespace nm {

// One binding record of the binder.
struct Buttons {
  std::string placement;
  // The native kit covers the screen while the advertisement loads; the simulated side has no screen.
  bool mask = false;
  bool showBanner = false;
  std::vector<Handle<Button>> button;
};

class AdButtonBinder : public Component {
public:
  // Scene data.
  std::vector<Buttons> buttons;

  // Binds every listed button once; a missing button is logged and skipped.
  void awake() override;
};

}  // namespace nm
