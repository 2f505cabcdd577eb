#pragma once
// The options screen. When it wakes it creates the missing option keys with their defaults. Its camera
// button asks the race camera for the next view (the message "ChangeCamera"); its other buttons choose
// the control method and toggle the graphics switches.
//
// Operations for button bindings: "ChangeCamera", "SetControllerType" (int argument), "NextControllerType"
// (0 keyboard / gamepad, 1 touch buttons, 2 tilt, then 0 again), "ToggleLensFlare", "ToggleBloom",
// "ToggleHQLights".

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace nm {

class OptionsScreen : public Component {
public:
  // Scene data: the race camera's object; when empty, the first active object tagged raceCameraTag.
  Handle<GameObject> raceCamera;
  std::string raceCameraTag = "MainCamera";

  // Logs a warning when no race camera answers (the menu scene has none).
  void changeCamera();
  void setControllerType(int method);
  void nextControllerType();
  void toggleLensFlare();
  void toggleBloom();
  void toggleHQLights();

  void awake() override;
  bool callOperation(std::string_view name, const OperationArg& arg) override;
};

}  // namespace nm
