/*
 * Passes button clicks and the Escape key on as named operations of the race controller, and
 * changes the menu, the sound and the clock only when a race event comes back. Clicks arrive in
 * callOperation under the names that awake bound; a press of the key is read in update. Every path
 * first depends on whether the race is over, a state that raceOver latches in over_. After that,
 * resume and the key call nothing, while restart and mainMenu still reach the controller.
 */
#include "platform/framework/pause_panel.h"

#include <algorithm>
#include <string>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/framework/race_events.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"

namespace nm {

void PausePanel::resume() {
  if (!raceOver()) callController("Paused");
}

void PausePanel::restart() { callController("RestartGame"); }

void PausePanel::mainMenu() { callController("MainMenu"); }

void PausePanel::awake() {
  bind(resumeButton, kResume);
  bind(restartButton, kRestart);
  bind(mainMenuButton, kMainMenu);
}

// The subscriptions hold this panel, so onDisable has to remove the same two; a disabled panel
// therefore answers neither event.
void PausePanel::onEnable() {
  RaceEvents::paused().add<&PausePanel::onPaused>(this);
  RaceEvents::resumed().add<&PausePanel::onResumed>(this);
}

void PausePanel::update() {
  if (raceOver()) {
    hideForTheResults();
    // Leaving here keeps Escape from reaching the controller once the race is over.
    return;
  }
  if (Input::of(engine()).getKeyDown(Key::Escape)) callController("Paused");
}

bool PausePanel::raceOver() {
  if (!over_) {
    const GameObject* results = resultsScreen.get();
    // The answer stays true even if the results screen is hidden later. With no results screen
    // set, the race never counts as over here.
    over_ = results && results->activeInHierarchy();
  }
  return over_;
}

void PausePanel::onDisable() {
  RaceEvents::paused().remove<&PausePanel::onPaused>(this);
  RaceEvents::resumed().remove<&PausePanel::onResumed>(this);
}

bool PausePanel::callOperation(std::string_view name, const OperationArg&) {
  if (name == kResume) {
    resume();
  } else if (name == kRestart) {
    restart();
  } else if (name == kMainMenu) {
    mainMenu();
  } else {
    return false;
  }
  return true;
}

void PausePanel::hideForTheResults() {
  // The activeSelf tests matter because update comes here every frame after the race: setActive
  // runs only while something is still showing.
  if (Button* button = resumeButton.get(); button && button->gameObject().activeSelf()) button->gameObject().setActive(false);
  if (GameObject* shown = pausedOnly.get(); shown && shown->activeSelf()) shown->setActive(false);
}

void PausePanel::onPaused() {
  // Done before the menu appears, so it doesn't come up with Resume in it. A missing menu is only
  // logged; sound and time stop all the same.
  if (raceOver()) hideForTheResults();
  if (GameObject* menu = pauseMenu.get()) {
    menu->setActive(true);
  } else {
    logError("pause panel on \"" + gameObject().name() + "\" has no pause menu to show");
  }
  AudioSystem::of(engine()).setListenerPaused(true);
  engine().setTimeScale(0);
}

void PausePanel::onResumed() {
  if (GameObject* menu = pauseMenu.get()) {
    menu->setActive(false);
  } else {
    logError("pause panel on \"" + gameObject().name() + "\" has no pause menu to hide");
  }
  AudioSystem::of(engine()).setListenerPaused(false);
  engine().setTimeScale(1);
}

void PausePanel::callController(std::string_view operation) {
  Component* controller = raceController.get();
  if (!controller) {
    logError("pause panel on \"" + gameObject().name() + "\" has no race controller for \"" + std::string(operation) +
             "\"");
    return;
  }
  if (!controller->callOperation(operation, {})) {
    logError("pause panel: " + controller->typeName() + " has no operation \"" + std::string(operation) + "\"");
  }
}

void PausePanel::bind(const Handle<Button>& button, std::string_view operation) {
  Button* b = button.get();
  if (!b) return;
  // A copy of a live panel brings its buttons' bindings along, already pointed at the copy.
  const bool bound = std::any_of(b->onClick().begin(), b->onClick().end(), [&](const UiBinding& binding) {
    return binding.target.get() == this && binding.operation == operation;
  });
  // Only a binding with both this target and this operation counts as present, so a button's
  // bindings to other objects don't prevent this one.
  if (!bound) b->addOperation(*this, std::string(operation));
}

}  // namespace nm
