/*
 * Connects the options menu to the stored preferences. callOperation maps an operation's name to a
 * method; those for the control method and the switches change the preference through Options and
 * then call showStates, which rewrites the labels from what is stored, so the labels keep no state
 * of their own. Changing the language reloads the scene instead, and the camera change is sent as
 * a message to another object.
 */
#include "platform/framework/options_screen.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/framework/options.h"
#include "platform/settings/prefs.h"

namespace nm {

void OptionsScreen::changeCamera() {
  GameObject* camera = raceCamera.get();
  // The assigned camera comes first; the search by tag is the fallback when the handle yields no
  // object.
  if (!camera) camera = engine().findWithTag(raceCameraTag);
  if (!camera || !camera->sendMessage("ChangeCamera")) {
    logWarning("options screen: no race camera answers \"ChangeCamera\"");
  }
}

namespace {

// An index without a word is shown as its number: with two words, 2 gives "2".
std::string wordOf(const std::vector<std::string>& words, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < words.size() ? words[static_cast<std::size_t>(index)]
                                                                       : std::to_string(index);
}

// A label that is not assigned is skipped, so a screen may leave some out.
void write(const Handle<Text>& label, std::string text) {
  if (Text* shown = label.get()) shown->setText(std::move(text));
}

}  // namespace

void OptionsScreen::setControllerType(int method) {
  Options::setControllerType(method);
  // Also right after a refused method: the stored value has not changed, and the label shows it
  // again.
  showStates();
}

void OptionsScreen::nextControllerType() {
  Options::nextControllerType();
  showStates();
}

void OptionsScreen::toggleLensFlare() {
  Options::toggle(Options::kLensFlare);
  showStates();
}

void OptionsScreen::toggleBloom() {
  Options::toggle(Options::kBloom);
  showStates();
}

void OptionsScreen::toggleHQLights() {
  Options::toggle(Options::kHqLights);
  showStates();
}

void OptionsScreen::toggleGhost() {
  Options::toggle(Options::kGhost);
  showStates();
}

void OptionsScreen::nextLanguage() {
  const int next = (Prefs::getInt(Options::kLanguage, 0) + 1) % Options::kLanguageCount;
  Prefs::setInt(Options::kLanguage, next);
  // No label is rewritten here; the current scene is loaded again with the new language already
  // stored.
  engine().loadScene(engine().sceneBuildIndex());
}

void OptionsScreen::showStates() {
  const auto onOff = [this](std::string_view key) {
    const bool on = Prefs::getInt(key, 0) != 0;
    const std::string& word = on ? onWord : offWord;
    // Without a configured word the switch is shown as 1 or 0.
    return word.empty() ? std::to_string(on ? 1 : 0) : word;
  };
  write(controllerTypeLabel, wordOf(controlMethodNames, Prefs::getInt(Options::kControllerType, 0)));
  write(lensFlareLabel, onOff(Options::kLensFlare));
  write(bloomLabel, onOff(Options::kBloom));
  write(hqLightsLabel, onOff(Options::kHqLights));
  write(ghostLabel, onOff(Options::kGhost));
  write(languageLabel, wordOf(languageNames, Prefs::getInt(Options::kLanguage, 0)));
}

// Has to come before the first showStates, which reads a missing key as 0 and would show bloom as
// off although its default is 1.
void OptionsScreen::awake() { Options::createMissing(); }

void OptionsScreen::onEnable() { showStates(); }

// The result tells whether the name is known, not whether the operation succeeded:
// "SetControllerType" without an int is logged and still returns true.
bool OptionsScreen::callOperation(std::string_view name, const OperationArg& arg) {
  if (name == "ChangeCamera") {
    changeCamera();
  } else if (name == "SetControllerType") {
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
  } else if (name == "ToggleGhost") {
    toggleGhost();
  } else if (name == "NextLanguage") {
    nextLanguage();
  } else {
    return false;
  }
  return true;
}

}  // namespace nm
