/*
 * Presses buttons by object name and checks that the outcome matches a tap: bindings run in order,
 * and a button that a tap could not reach is refused with a logged error. ButtonScene supplies a
 * canvas, a panel, a button and a handler whose Recorder keeps each accepted call as text for
 * comparison. Where messages matter, a LogCapture is opened before the press that should cause
 * them.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "recorder.h"

namespace nm {
namespace {

using testing::Recorder;

// A canvas with one panel holding a "Play" button bound to a handler's operation.
struct ButtonScene {
  // Initialised from top to bottom, so each parent exists before its child and each object before
  // its component. Reordering these members would use references that are not yet bound.
  Engine engine;
  GameObject& canvas = engine.createObject("Canvas");
  GameObject& panel = engine.createObject("Panel", &canvas);
  GameObject& play = engine.createObject("Play", &panel);
  GameObject& handlerObject = engine.createObject("Handler");
  Recorder& handler = handlerObject.addComponent<Recorder>();
  Canvas& canvasComponent = canvas.addComponent<Canvas>();
  Button& button = play.addComponent<Button>();

  ButtonScene() { button.addOperation(handler, "Open", std::string("garage")); }
};

TEST(Button, PressByNameRunsBindingsInOrderAsATapDoes) {
  ButtonScene s;
  int actions = 0;
  s.button.addAction([&] { ++actions; });
  s.button.addOperation(s.handler, "Open", std::string("wheel"));

  EXPECT_TRUE(pressButton(s.engine, "Play"));
  EXPECT_EQ(s.handler.calls, (std::vector<std::string>{"Open(garage)", "Open(wheel)"}));
  EXPECT_EQ(actions, 1);
  // A path from the root works as well as a bare name. Both bindings run again, which makes four
  // calls in all.
  EXPECT_TRUE(pressButton(s.engine, "Canvas/Panel/Play"));
  EXPECT_EQ(s.handler.calls.size(), 4u);
  EXPECT_EQ(pressableButtons(s.engine), std::vector<std::string>{"Play"});
}

TEST(Button, IsNotPressedWhenATapCouldNotReachIt) {
  struct Case {
    const char* what;
    void (*block)(ButtonScene&);
  };
  const std::vector<Case> cases = {
      {"not interactable", [](ButtonScene& s) { s.button.setInteractable(false); }},
      {"button disabled", [](ButtonScene& s) { s.button.setEnabled(false); }},
      {"panel inactive", [](ButtonScene& s) { s.panel.setActive(false); }},
      {"canvas disabled", [](ButtonScene& s) { s.canvasComponent.setEnabled(false); }},
  };
  // A new scene for each case, so one obstacle cannot hide the effect of the next.
  for (const Case& c : cases) {
    ButtonScene s;
    c.block(s);
    LogCapture log;
    EXPECT_FALSE(pressButton(s.engine, "Play")) << c.what;
    EXPECT_TRUE(log.containsError("\"Play\"")) << c.what;
    EXPECT_TRUE(s.handler.calls.empty()) << c.what;
    EXPECT_TRUE(pressableButtons(s.engine).empty()) << c.what;
  }
}

TEST(Button, UnknownNameLogsAndReturnsFalse) {
  ButtonScene s;
  LogCapture log;
  EXPECT_FALSE(pressButton(s.engine, "Nothing"));
  EXPECT_TRUE(log.containsError("no pressable button on an object named \"Nothing\""));
}

TEST(Button, FailingBindingsAreLoggedAndTheRestStillRun) {
  ButtonScene s;
  GameObject& gone = s.engine.createObject("Gone");
  Recorder& goneHandler = gone.addComponent<Recorder>();
  // Drops the "garage" binding made by the scene's constructor, leaving just the four added below.
  s.button.onClick().clear();
  s.button.addOperation(s.handler, "NoSuchOperation");
  s.button.addOperation(s.handler, "Explode");
  s.button.addOperation(goneHandler, "Open");
  s.button.addOperation(s.handler, "Open", std::string("last"));
  s.engine.destroy(gone);
  // Steps once so the destruction has taken effect before the press and the third binding points
  // at a component that is gone.
  s.engine.step(0.02f);

  LogCapture log;
  // Still true, since the button itself was pressed. The recorder returns false for the unknown
  // name and throws for "Explode", yet the last binding is reached.
  EXPECT_TRUE(pressButton(s.engine, "Play"));
  EXPECT_TRUE(log.containsError("has no operation \"NoSuchOperation\""));
  EXPECT_TRUE(log.containsError("handler blew up"));
  EXPECT_TRUE(log.containsError("the component bound to \"Open\" is gone"));
  EXPECT_EQ(s.handler.calls, std::vector<std::string>{"Open(last)"});
}

TEST(Button, OfSeveralSameNamedButtonsTheActiveOneIsPressed) {
  ButtonScene s;
  GameObject& otherPanel = s.engine.createObject("OtherPanel", &s.canvas);
  GameObject& otherPlay = s.engine.createObject("Play", &otherPanel);
  // A second Recorder on the same object: the binding has to reach this very component, not the
  // first one of its type.
  Recorder& other = s.handlerObject.addComponent<Recorder>();
  otherPlay.addComponent<Button>().addOperation(other, "Open", std::string("other"));
  s.panel.setActive(false);

  EXPECT_TRUE(pressButton(s.engine, "Play"));
  EXPECT_TRUE(s.handler.calls.empty());
  EXPECT_EQ(other.calls, std::vector<std::string>{"Open(other)"});

  s.panel.setActive(true);
  LogCapture log;
  // With both panels active the name is ambiguous. The press still goes through, with a logged
  // notice, and the button in the first panel is the one that runs.
  EXPECT_TRUE(pressButton(s.engine, "Play"));
  EXPECT_TRUE(log.contains("2 pressable buttons are named \"Play\""));
  EXPECT_EQ(s.handler.calls, std::vector<std::string>{"Open(garage)"});
}

TEST(Button, ACopiedButtonIsBoundInsideTheCopy) {
  Engine engine;
  GameObject& prefab = engine.createAsset("Item");
  Recorder& ownHandler = prefab.addComponent<Recorder>();
  GameObject& child = engine.createObject("Buy", &prefab);
  child.addComponent<Button>().addOperation(ownHandler, "Open");

  // The binding inside the prefab points at the prefab's own Recorder. Copying has to redirect it
  // to the copy's Recorder, otherwise the press would be recorded on the asset.
  GameObject& copy = engine.instantiate(prefab);
  ASSERT_TRUE(pressButton(engine, "Buy"));
  EXPECT_EQ(copy.getComponent<Recorder>()->calls, std::vector<std::string>{"Open"});
  EXPECT_TRUE(ownHandler.calls.empty());
}

}  // namespace
}  // namespace nm
