/*
 * Builds a small race scene and checks how a pause panel ties together the pause key, the race
 * events, the menu buttons, the time scale and the audio listener. Requests travel from the panel
 * to the stub, which keeps their names in order; state changes travel the other way, through
 * events the tests raise themselves. The stub raises no event in reply, so a recorded "Paused"
 * does not by itself show the menu.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/framework/pause_panel.h"
#include "platform/framework/race_events.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace nm {
namespace {

// Stands in for the race controller: records the operations called on it by name.
class ControllerStub : public Component {
public:
  std::vector<std::string> calls;
  bool callOperation(std::string_view name, const OperationArg&) override {
    // An unknown name is turned down without being recorded, so a panel asking for the wrong
    // operation shows up as a missing entry.
    if (name != "Paused" && name != "RestartGame" && name != "MainMenu") return false;
    calls.emplace_back(name);
    return true;
  }
};

// A race scene's pause panel: a canvas holding the panel, its hidden menu and the menu's three buttons.
struct PauseScene {
  // Must stay the first member: the initialisers below run in declaration order and create their
  // objects in it.
  Engine engine;
  ControllerStub& controller = engine.createObject("Race Controller").addComponent<ControllerStub>();
  GameObject& canvas = engine.createObject("Pause Canvas");
  GameObject& menu = engine.create(ObjectDef{.name = "Pause Menu", .active = false, .parent = &canvas});
  PausePanel* panel = nullptr;

  PauseScene() {
    // Lives to the end of the constructor, so the panel is added and its references are filled in
    // while the build is still open.
    Engine::SceneBuild build(engine);
    auto& resume = engine.createObject("Resume", &menu).addComponent<Button>();
    auto& restart = engine.createObject("Restart", &menu).addComponent<Button>();
    auto& mainMenu = engine.createObject("Main Menu", &menu).addComponent<Button>();
    panel = &canvas.addComponent<PausePanel>();
    panel->pauseMenu = menu;
    panel->raceController = Handle<Component>(&controller);
    panel->resumeButton = resume;
    panel->restartButton = restart;
    panel->mainMenuButton = mainMenu;
  }
};

TEST(PausePanel, ThePauseKeyAsksTheControllerEachTimeItGoesDown) {
  PauseScene s;
  s.engine.step(0.02f);
  Input::of(s.engine).queueKeyDown(Key::Escape);
  s.engine.step(0.02f);
  s.engine.step(0.02f);  // held: no second press
  // Release and press are queued before the same step, and this must still count as a new press,
  // which gives the second "Paused".
  Input::of(s.engine).queueKeyUp(Key::Escape);
  Input::of(s.engine).queueKeyDown(Key::Escape);
  s.engine.step(0.02f);
  EXPECT_EQ(s.controller.calls, (std::vector<std::string>{"Paused", "Paused"}));
}

TEST(PausePanel, PausedShowsTheMenuAndFreezesTimeAndAudioResumedUndoesIt) {
  PauseScene s;
  AudioSystem& audio = AudioSystem::of(s.engine);

  // No step follows the raise, so the panel has to react inside raise() itself.
  RaceEvents::paused().raise();
  EXPECT_TRUE(s.menu.activeSelf());
  EXPECT_TRUE(audio.listenerPaused());
  EXPECT_EQ(s.engine.timeScale(), 0);

  RaceEvents::resumed().raise();
  EXPECT_FALSE(s.menu.activeSelf());
  EXPECT_FALSE(audio.listenerPaused());
  EXPECT_EQ(s.engine.timeScale(), 1);
}

TEST(PausePanel, ListensOnlyWhileEnabled) {
  PauseScene s;
  s.panel->setEnabled(false);
  // The panel is the sole subscriber in this scene, so zero proves that disabling it removed its
  // handler.
  EXPECT_EQ(RaceEvents::paused().subscriberCount(), 0u);
  RaceEvents::paused().raise();
  EXPECT_EQ(s.engine.timeScale(), 1);
  EXPECT_FALSE(s.menu.activeSelf());

  s.panel->setEnabled(true);
  RaceEvents::paused().raise();
  EXPECT_EQ(s.engine.timeScale(), 0);
}

TEST(PausePanel, ButtonsCallTheRaceControllerByName) {
  PauseScene s;
  // The buttons sit under the menu, which starts inactive, so it is shown before they are pressed.
  RaceEvents::paused().raise();
  for (const char* button : {"Resume", "Restart", "Main Menu"}) EXPECT_TRUE(pressButton(s.engine, button));
  // Resume asks for "Paused", the same operation as the pause key.
  EXPECT_EQ(s.controller.calls, (std::vector<std::string>{"Paused", "RestartGame", "MainMenu"}));
}

TEST(PausePanel, ACopiedPanelBindsEachButtonOnce) {
  PauseScene s;
  GameObject& copy = s.engine.instantiate(s.canvas);
  // With the original hidden, the "Resume" that gets pressed is the copy's; its menu, the first
  // child, was copied inactive and is switched on by hand. A button bound twice would record
  // "Paused" twice.
  s.canvas.setActive(false);
  copy.transform().children().front()->gameObject().setActive(true);
  EXPECT_TRUE(pressButton(s.engine, "Resume"));
  EXPECT_EQ(s.controller.calls, std::vector<std::string>{"Paused"});
}

TEST(PausePanel, MissingReferencesAreLoggedAndTimeStillStops) {
  Engine engine;
  auto& panel = engine.createObject("Pause Canvas").addComponent<PausePanel>();
  LogCapture cap;
  RaceEvents::paused().raise();
  EXPECT_EQ(engine.timeScale(), 0);
  panel.resume();
  EXPECT_TRUE(cap.containsError("has no pause menu to show"));
  EXPECT_TRUE(cap.containsError("has no race controller for \"Paused\""));

  // A component that is present but lacks the operation gives a different error from a missing
  // controller.
  panel.raceController = Handle<Component>(&engine.createObject("Other").addComponent<PausePanel>());
  panel.restart();
  EXPECT_TRUE(cap.containsError("has no operation \"RestartGame\""));
}

}  // namespace
}  // namespace nm
