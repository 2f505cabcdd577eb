#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/framework/options.h"
#include "platform/framework/options_screen.h"
#include "platform/settings/prefs.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"

namespace nm {
namespace {

// Stands in for the race camera: counts the view changes it is asked for.
class CameraStub : public Component {
public:
  int changes = 0;
  bool callOperation(std::string_view name, const OperationArg&) override {
    if (name != "ChangeCamera") return false;
    ++changes;
    return true;
  }
};

TEST(OptionsScreen, CreatesMissingOptionKeysWithDefaultsAndKeepsStoredOnes) {
  ScopedPrefs prefs;
  // Stored before the screen exists, because adding the screen is what fills in missing keys.
  Prefs::setInt(Options::kBloom, 0);
  Engine engine;
  engine.createObject("Options").addComponent<OptionsScreen>();

  // The fallback of -1 would show through if the key had not been created, so a result of 0 means
  // it was really stored.
  EXPECT_EQ(Prefs::getInt(Options::kControllerType, -1), 0);
  EXPECT_EQ(Prefs::getInt(Options::kLensFlare, -1), Options::kDefaultLensFlare);
  EXPECT_EQ(Prefs::getInt(Options::kHqLights, -1), Options::kDefaultHqLights);
  EXPECT_EQ(Prefs::getInt(Options::kBloom, -1), 0);
}

TEST(OptionsScreen, ButtonsChooseTheControlMethodAndToggleGraphicsSwitches) {
  ScopedPrefs prefs;
  Engine engine;
  auto& screen = engine.createObject("Options").addComponent<OptionsScreen>();
  // Creates one button object per operation. The object's name is what pressButton looks up later.
  auto bind = [&](const char* name, const char* operation, OperationArg arg = {}) {
    engine.createObject(name).addComponent<Button>().addOperation(screen, operation, std::move(arg));
  };
  bind("Tilt", "SetControllerType", 1);
  bind("Bad Method", "SetControllerType", 9);
  bind("Next Method", "NextControllerType");
  bind("Lens Flare", "ToggleLensFlare");
  bind("Bloom", "ToggleBloom");
  bind("HQ Lights", "ToggleHQLights");
  // Set after the screen is created, to a value that is neither 0 nor 1, to see how a toggle
  // treats it.
  Prefs::setInt(Options::kLensFlare, 5);
  LogCapture cap;

  struct Case {
    const char* button;
    std::string_view key;
    int expected;
  };
  // The rows run in order and build on each other. The method goes to 1, stays 1 when 9 is
  // refused, advances to 2 and wraps to 0. The stored lens flare value 5 counts as on, so the
  // first press gives 0 and the second 1.
  const std::vector<Case> cases = {
      {"Tilt", Options::kControllerType, 1},
      {"Bad Method", Options::kControllerType, 1},
      {"Next Method", Options::kControllerType, 2},
      {"Next Method", Options::kControllerType, 0},
      {"Lens Flare", Options::kLensFlare, 0},
      {"Lens Flare", Options::kLensFlare, 1},
      {"Bloom", Options::kBloom, 1 - Options::kDefaultBloom},
      {"HQ Lights", Options::kHqLights, 1 - Options::kDefaultHqLights},
  };
  for (const Case& c : cases) {
    // Stops at the first button that cannot be pressed, since later rows depend on the state left
    // by earlier ones.
    ASSERT_TRUE(pressButton(engine, c.button)) << c.button;
    EXPECT_EQ(Prefs::getInt(c.key, -1), c.expected) << c.button;
  }
  EXPECT_TRUE(cap.containsError("no control method 9"));
}

TEST(OptionsScreen, StateLabelsShowEachOptionInTheScreensWords) {
  ScopedPrefs prefs;
  Engine engine;
  GameObject& object = engine.createObject("Options");
  auto& screen = object.addComponent<OptionsScreen>();
  const auto labelled = [&](const char* name) { return Handle<Text>(&engine.createObject(name).addComponent<Text>()); };
  screen.controllerTypeLabel = labelled("Method");
  screen.lensFlareLabel = labelled("Flare");
  screen.hqLightsLabel = labelled("Lights");
  screen.languageLabel = labelled("Language");
  screen.controlMethodNames = {"Keys", "Buttons"};
  screen.languageNames = {"中文", "English"};
  screen.onWord = "On";
  screen.offWord = "Off";
  screen.showStates();
  EXPECT_EQ(screen.controllerTypeLabel->text(), "Keys");
  EXPECT_EQ(screen.lensFlareLabel->text(), "On");
  EXPECT_EQ(screen.hqLightsLabel->text(), "Off");
  EXPECT_EQ(screen.languageLabel->text(), "中文");

  screen.toggleLensFlare();
  screen.nextControllerType();
  EXPECT_EQ(screen.lensFlareLabel->text(), "Off");
  EXPECT_EQ(screen.controllerTypeLabel->text(), "Buttons");
  // A method without a word shows its number rather than nothing.
  screen.nextControllerType();
  EXPECT_EQ(screen.controllerTypeLabel->text(), "2");

}

TEST(OptionsScreen, ChoosingTheLanguageStoresItAndBuildsTheSceneAgainInIt) {
  ScopedPrefs prefs;
  Engine engine;
  int builds = 0;
  engine.scenes().add(0, "Options", [&](Engine& e) {
    ++builds;
    e.createObject("Options").addComponent<OptionsScreen>();
  });
  engine.loadScene(0);
  engine.step(0.02f);
  ASSERT_EQ(builds, 1);
  engine.findObjectOfType<OptionsScreen>()->nextLanguage();
  engine.step(0.02f);
  EXPECT_EQ(Prefs::getInt(Options::kLanguage), 1);
  EXPECT_EQ(builds, 2);
  engine.findObjectOfType<OptionsScreen>()->nextLanguage();
  engine.step(0.02f);
  EXPECT_EQ(Prefs::getInt(Options::kLanguage), 0);
}

TEST(OptionsScreen, CameraButtonAsksTheConfiguredCameraOrTheTaggedOneForTheNextView) {
  ScopedPrefs prefs;
  Engine engine;
  auto& tagged = engine.create(ObjectDef{.name = "Main Camera", .tag = "MainCamera"}).addComponent<CameraStub>();
  auto& configured = engine.createObject("Race Camera").addComponent<CameraStub>();
  auto& screen = engine.createObject("Options").addComponent<OptionsScreen>();
  engine.createObject("Camera Button").addComponent<Button>().addOperation(screen, "ChangeCamera");

  // No camera is configured yet, so the screen falls back to the object tagged MainCamera.
  EXPECT_TRUE(pressButton(engine, "Camera Button"));
  EXPECT_EQ(tagged.changes, 1);

  screen.raceCamera = configured.gameObject();
  EXPECT_TRUE(pressButton(engine, "Camera Button"));
  EXPECT_EQ(configured.changes, 1);
  // Still 1: a configured camera replaces the tagged one, and they are not both asked.
  EXPECT_EQ(tagged.changes, 1);
}

TEST(OptionsScreen, CameraButtonWithoutACameraOnlyWarns) {
  ScopedPrefs prefs;
  Engine engine;
  auto& screen = engine.createObject("Options").addComponent<OptionsScreen>();
  LogCapture cap;
  // Called directly, without a button. With neither a configured nor a tagged camera, the request
  // ends in a log message.
  screen.changeCamera();
  EXPECT_TRUE(cap.contains("no race camera answers \"ChangeCamera\""));
  EXPECT_FALSE(cap.containsError(""));
}

}  // namespace
}  // namespace nm
