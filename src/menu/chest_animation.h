#pragma once
// A chest icon that rocks to and fro for as long as it exists, also while the game is paused.

#include "platform/core/component.h"

namespace nm {

class ChestAnimation : public Component {
public:
  void start() override;
};

}  // namespace nm
