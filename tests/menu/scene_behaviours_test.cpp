/*
 * Steps an engine by hand to check what small menu behaviours do on key presses, scene loads and
 * button presses. Queued keys and requested scene loads take effect only when the engine steps, so
 * the tests act, step and then look. The fixture registers three scenes built by the same
 * function, so objeSil has just the scene's index and name to tell them apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/obje_sil.h"
#include "menu/quit_on_escape_or_back.h"
#include "menu/return_home.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"

namespace nm {
namespace {

TEST(QuitOnEscapeOrBack, QuitsOnTheBackKeyOnly) {
  Engine engine;
  engine.createObject("Quit").addComponent<QuitOnEscapeOrBack>();
  Input& input = Input::of(engine);
  // Return goes first: a quit on just any key would already show here.
  input.queueKeyDown(Key::Return);
  engine.step(0.02f);
  EXPECT_FALSE(engine.quitRequested());
  input.queueKeyDown(Key::Escape);
  engine.step(0.02f);
  EXPECT_TRUE(engine.quitRequested());
}

// Scene 0 is the menu, 1 and 2 are races; every scene carries one objeSil object of each flavour.
class SceneFixture : public ::testing::Test {
protected:
  SceneFixture() {
    const std::vector<std::string> names = {"MainMenu", "Race1", "Race2"};
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
      engine.scenes().add(i, names[i], [](Engine& e) {
        e.createObject("MenuOnly").addComponent<objeSil>().mainmenuSorgu = true;
        e.createObject("Nowhere").addComponent<objeSil>();
        e.createObject("Home").addComponent<ReturnHome>();
      });
    }
  }
  void load(int buildIndex) {
    engine.loadScene(buildIndex);
    engine.step(0.02f);  // swap
    engine.step(0.02f);  // first starts
  }
  // Reads activeSelf from the root list, so a deactivated object still counts as present; only a
  // missing name is a failure.
  bool active(const std::string& name) const {
    for (GameObject* o : engine.rootObjects()) {
      if (o->name() == name) return o->activeSelf();
    }
    ADD_FAILURE() << name << " not in scene";
    return false;
  }
  Engine engine;
};

TEST_F(SceneFixture, ObjeSilKeepsMenuObjectsOnlyInTheMenuScene) {
  struct Case {
    int scene;
    bool menuOnlyActive;
  };
  // Ending on scene 0 again shows that passing through the race scenes has no lasting effect on
  // the menu object.
  for (const Case& c : std::vector<Case>{{0, true}, {1, false}, {2, false}, {0, true}}) {
    // Reset before each load, so the 600 read below must come from this load and not from the case
    // before.
    engine.setTargetFrameRate(60);
    load(c.scene);
    EXPECT_EQ(engine.sceneName(), engine.scenes().nameOf(c.scene));
    EXPECT_EQ(active("MenuOnly"), c.menuOnlyActive) << c.scene;
    EXPECT_FALSE(active("Nowhere")) << c.scene;
    EXPECT_EQ(engine.targetFrameRate(), 600);
  }
}

TEST_F(SceneFixture, ReturnHomeLoadsTheMenuSceneFromAButton) {
  load(2);
  GameObject& home = *engine.find("Home");
  Button& button = engine.createObject("HomeButton").addComponent<Button>();
  button.addOperation(*home.getComponent<ReturnHome>(), "LoadScence");
  ASSERT_TRUE(button.press());
  EXPECT_EQ(engine.sceneName(), "Race2");  // swaps at the end of the frame
  engine.step(0.02f);
  EXPECT_EQ(engine.sceneName(), "MainMenu");
  EXPECT_EQ(engine.sceneBuildIndex(), 0);
}

}  // namespace
}  // namespace nm
