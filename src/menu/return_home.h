#pragma once
// The way back to the menu scene, bound to a button.

#include <string_view>

#include "platform/core/component.h"

namespace nm {

class ReturnHome : public Component {
public:
  static constexpr int kMenuSceneBuildIndex = 0;

  // Loads the menu scene synchronously (it swaps in at the end of the frame).
  void LoadScence();

  bool callOperation(std::string_view name, const OperationArg& arg) override;
};

}  // namespace nm
