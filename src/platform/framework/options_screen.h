#pragma once
// The options screen. When it wakes it creates the missing option keys with their defaults. Its camera
// button asks the race camera for the next view (the message "ChangeCamera"); its other buttons choose
// the control method, toggle the graphics switches and choose the language. Each option's state shows on
// a label of its own, in words the scene data gives in the chosen language, whenever the screen is shown
// and after every change. Choosing another language loads the scene again, so every text shows in it.
//
// Operations for button bindings: "ChangeCamera", "SetControllerType" (int argument), "NextControllerType"
// (0 keyboard / gamepad, 1 touch buttons, 2 tilt, then 0 again), "ToggleLensFlare", "ToggleBloom",
// "ToggleHQLights", "ToggleGhost", "NextLanguage".

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/text.h"

namespace nm {

class OptionsScreen : public Component {
public:
  // Scene data: the race camera's object; when empty, the first active object tagged raceCameraTag.
  Handle<GameObject> raceCamera;
  std::string raceCameraTag = "MainCamera";

  // Scene data: the state labels (any may be empty) and their words. A state without a word shows its
  // number.
  Handle<Text> controllerTypeLabel, lensFlareLabel, bloomLabel, hqLightsLabel, ghostLabel, languageLabel;
  std::vector<std::string> controlMethodNames;  // by method
  std::vector<std::string> languageNames;       // by language, each in its own language
  std::string onWord, offWord;

  // Logs a warning when no race camera answers (the menu scene has none).
  void changeCamera();
  void setControllerType(int method);
  void nextControllerType();
  void toggleLensFlare();
  void toggleBloom();
  void toggleHQLights();
  void toggleGhost();
  void nextLanguage();
  // Writes every state label from the stored options.
  void showStates();

  void awake() override;
  void onEnable() override;
  bool callOperation(std::string_view name, const OperationArg& arg) override;
};

}  // namespace nm
