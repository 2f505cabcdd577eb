/*
 * Exposes the menu load as an operation matched by its exact spelling; other names return false.
 */
#include "menu/return_home.h"

#include "platform/core/engine.h"

namespace nm {

void ReturnHome::LoadScence() { engine().loadScene(kMenuSceneBuildIndex); }

bool ReturnHome::callOperation(std::string_view name, const OperationArg&) {
  if (name != "LoadScence") return false;
  LoadScence();
  return true;
}

}  // namespace nm
