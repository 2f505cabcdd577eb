#include "menu/animation_pause.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "menu/chest_animation.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace nm {
namespace {

enum class Kind { Rocking, Spinning, Chest };

// z of the icon after the given unscaled seconds, with the game paused (time scale 0) throughout.
float zAfter(Kind kind, float seconds) {
  Engine engine;
  engine.setTimeScale(0);
  GameObject& icon = engine.createObject("Icon");
  switch (kind) {
    case Kind::Rocking: icon.addComponent<AnimationPause>().x = true; break;
    case Kind::Spinning: icon.addComponent<AnimationPause>().x = false; break;
    case Kind::Chest: icon.addComponent<ChestAnimation>(); break;
  }
  // The tween starts in the first frame's start phase and advances in that same frame.
  const int frames = static_cast<int>(std::lround(seconds / 0.05f));
  for (int i = 0; i < frames; ++i) engine.step(0.05f);
  return icon.transform().eulerAngles().z;
}

TEST(AnimationPause, RocksOrSpinsForeverWhileTimeStandsStill) {
  struct Case {
    Kind kind;
    float seconds;
    float z;
  };
  const std::vector<Case> cases = {
      {Kind::Rocking, 0.25f, 10},  {Kind::Rocking, 0.5f, 20},  {Kind::Rocking, 0.75f, 10},
      {Kind::Rocking, 1.0f, 0},    {Kind::Rocking, 10.5f, 20}, {Kind::Chest, 0.25f, 10},
      {Kind::Chest, 0.5f, 20},     {Kind::Chest, 1.0f, 0},     {Kind::Spinning, 1.0f, 90},
      {Kind::Spinning, 2.0f, 180}, {Kind::Spinning, 4.0f, 0},  {Kind::Spinning, 5.0f, 90},
      {Kind::Spinning, 13.0f, 90},
  };
  for (const Case& c : cases) {
    const float z = zAfter(c.kind, c.seconds);
    EXPECT_NEAR(deltaAngle(z, c.z), 0.0f, 1e-2f)
        << "kind " << static_cast<int>(c.kind) << " after " << c.seconds << " s: " << z;
  }
}

}  // namespace
}  // namespace nm
