#pragma once
// On a dialog: when the screen it belongs to (an ancestor) hides, the dialog hides too, so it neither
// comes back with the screen nor is drawn or pressed over another one.

#include "platform/core/component.h"

namespace nm {

class ClosesWithScreen : public Component {
public:
  void onDisable() override;
};

}  // namespace nm
