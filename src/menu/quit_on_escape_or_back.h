#pragma once
// Quits the application when the escape key (the phone's back key) goes down.

#include "platform/core/component.h"

namespace nm {

class QuitOnEscapeOrBack : public Component {
public:
  void update() override;
};

}  // namespace nm
