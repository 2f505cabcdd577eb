#pragma once
// The whole game as a player meets it: fresh stored settings, every scene registered and the menu scene
// loaded. Tests press buttons by name and step frames.

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/settings/prefs.h"
#include "platform/ui/ui.h"
#include "scenes/scenes.h"

namespace nm::testing {

class Game {
public:
  static constexpr float kFrame = 0.02f;
  static constexpr std::uint32_t kSeed = 1;

  // setUp runs on the fresh stored settings before the first scene loads.
  explicit Game(int firstScene = kMenuSceneBuildIndex, const std::function<void()>& setUp = {}) {
    // Each game starts from the same draws, whatever tests ran before it.
    Random::seed(kSeed);
    if (setUp) setUp();
    registerScenes(engine);
    engine.loadScene(firstScene);
    runFrames(2);
  }

  void runFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine.step(kFrame);
  }
  // Steps until done() holds or limitSeconds of frames have run; returns whether done() held.
  template <class Done>
  bool runUntil(Done done, float limitSeconds) {
    for (float t = 0; t < limitSeconds; t += kFrame) {
      if (done()) return true;
      engine.step(kFrame);
    }
    return done();
  }
  bool press(const std::string& button) { return pressButton(engine, button); }
  bool pressable(std::string_view button) const {
    const auto names = pressableButtons(engine);
    return std::find(names.begin(), names.end(), button) != names.end();
  }

  LogCapture log;
  ScopedPrefs prefs;
  Engine engine;
};

}  // namespace nm::testing
