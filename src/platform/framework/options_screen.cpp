/*
 * Maps operation names from button bindings to calls on Options and to a message for the race
 * camera. The screen keeps no option values itself, since each call goes on to the stored
 * settings. callOperation returns true once it knows the name, even when the action behind it only
 * logged a problem.
 */
#include "platform/framework/options_screen.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/framework/options.h"

namespace nm {

void OptionsScreen::changeCamera() {
  GameObject* camera = raceCamera.get();
  // The object found by tag is not kept in raceCamera, so an empty handle is looked up again on
  // each call.
  if (!camera) camera = engine().findWithTag(raceCameraTag);
  if (!camera || !camera->sendMessage("ChangeCamera")) {
    logWarning("options screen: no race camera answers \"ChangeCamera\"");
  }
}

void OptionsScreen::setControllerType(int method) { Options::setControllerType(method); }

void OptionsScreen::nextControllerType() { Options::nextControllerType(); }

void OptionsScreen::toggleLensFlare() { Options::toggle(Options::kLensFlare); }

void OptionsScreen::toggleBloom() { Options::toggle(Options::kBloom); }

void OptionsScreen::toggleHQLights() { Options::toggle(Options::kHqLights); }

void OptionsScreen::awake() { Options::createMissing(); }

bool OptionsScreen::callOperation(std::string_view name, const OperationArg& arg) {
  if (name == "ChangeCamera") {
    changeCamera();
  } else if (name == "SetControllerType") {
    // get_if gives null when the argument holds another type, so such a binding is logged and the
    // stored method stays.
    if (const int* method = std::get_if<int>(&arg)) {
      setControllerType(*method);
    } else {
      logError("options screen: \"SetControllerType\" needs an int argument");
    }
  } else if (name == "NextControllerType") {
    nextControllerType();
  } else if (name == "ToggleLensFlare") {
    toggleLensFlare();
  } else if (name == "ToggleBloom") {
    toggleBloom();
  } else if (name == "ToggleHQLights") {
    toggleHQLights();
  } else {
    return false;
  }
  return true;
}

}  // namespace nm
