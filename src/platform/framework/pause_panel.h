#pragma once
// The race's pause panel. While enabled it answers the race events: paused shows the pause menu, pauses
// the audio listener and stops time (scale 0); resumed hides the menu, unpauses and restores scale 1.
// Its three buttons run the race controller's operations "Paused" (resume), "RestartGame" and
// "MainMenu", called by name so the panel needs no game code. The pause key (Escape, also the phone's back
// key) calls "Paused" too, which pauses a running race and resumes a paused one. Once the results screen
// has shown, the race is over: the menu stays for Restart and MainMenu, but Resume hides and neither it nor
// the pause key does anything.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace nm {

class Button;

class PausePanel : public Component {
public:
  // Operations of the panel, which awake binds its buttons to.
  static constexpr std::string_view kResume = "Resume";
  static constexpr std::string_view kRestart = "Restart";
  static constexpr std::string_view kMainMenu = "MainMenu";

  // Scene data, set before the panel wakes (in a scene build). The pause menu must not be the panel's own
  // object or an ancestor of it: hiding it would disable the panel.
  Handle<GameObject> pauseMenu;
  Handle<Component> raceController;  // receives "Paused", "RestartGame" and "MainMenu"
  Handle<Button> resumeButton;
  Handle<Button> restartButton;
  Handle<Button> mainMenuButton;
  // Scene data: shown when the race is over; may be empty.
  Handle<GameObject> resultsScreen;
  // Scene data: what the menu shows while paused only (its title, its dimming), hidden with Resume once
  // the race is over; may be empty.
  Handle<GameObject> pausedOnly;

  void resume();
  void restart();
  void mainMenu();

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  void onPaused();
  void onResumed();
  void callController(std::string_view operation);
  // Latches once the results screen has shown.
  bool raceOver();
  void hideForTheResults();

  bool over_ = false;
  void bind(const Handle<Button>& button, std::string_view operation);
};

}  // namespace nm
