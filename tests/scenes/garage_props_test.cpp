// Where the small vehicle behaviours sit in the scenes: the showroom's turntable, each car's wheel preview,
// brake lamps and shadows, and the race's horizon ahead of the camera.

#include <gtest/gtest.h>

#include <cmath>

#include "game_fixture.h"
#include "garage/kb_mod_applier.h"
#include "garage/rotate.h"
#include "garage/tq_light.h"
#include "platform/render/camera.h"
#include "race/kb_game_play_handler.h"

namespace nm {
namespace {

using testing::Game;

// The active flags of one car's parts. The rims are children 1 and 2 of its "Wheel Preview"
// object; the shadows are entries 0, 1 and 2 of golgeler, in that order.
struct CarLook {
  bool stillRim, blurredRim, raceShadow, spareShadow, menuShadow;
};

// Searches depth first and returns the first match, or null. It does not test whether an object is
// active, so hidden parts are found too.
const Transform* descendant(const Transform& root, std::string_view name) {
  for (const Transform* child : root.children()) {
    if (child->gameObject().name() == name) return child;
    if (const Transform* found = descendant(*child, name)) return found;
  }
  return nullptr;
}

CarLook lookOf(const GameObject& car) {
  const KB_ModApplier& applier = *car.getComponent<KB_ModApplier>();
  const Transform* preview = descendant(car.transform(), "Wheel Preview");
  EXPECT_NE(preview, nullptr);
  // EXPECT_NE records the failure but does not stop, so this return keeps the null pointer from
  // being used.
  if (!preview) return {};
  return {preview->child(1).gameObject().activeSelf(), preview->child(2).gameObject().activeSelf(),
          applier.golgeler[0]->activeSelf(), applier.golgeler[1]->activeSelf(), applier.golgeler[2]->activeSelf()};
}

TEST(GarageProps, TheShowroomCarShowsItsStillRimAndOnlyTheShowroomShadow) {
  Game game;
  game.runFrames(2);
  const GameObject& car = game.engine.findObjectOfType<KB_ModApplier>()->gameObject();
  const CarLook look = lookOf(car);
  EXPECT_TRUE(look.stillRim);
  EXPECT_FALSE(look.blurredRim);
  EXPECT_FALSE(look.raceShadow);
  EXPECT_FALSE(look.spareShadow);
  EXPECT_TRUE(look.menuShadow);
  int brakeLamps = 0;
  // The argument true includes inactive objects, so lamps that are switched off count as well.
  for (const auto* lamp : car.getComponentsInChildren<TQ_light>(true)) brakeLamps += lamp != nullptr;
  EXPECT_EQ(brakeLamps, 2);
}

TEST(GarageProps, TheTurntableTurnsHalfACircleIn1_8Seconds) {
  Game game;
  const Rotate& table = *game.engine.findObjectOfType<Rotate>();
  const float start = table.angle.y;
  // 90 frames of 0.02 s make 1.8 s, so half a circle means 100 degrees a second. Subtracting the
  // start angle removes what the table turned while the game was set up.
  game.runFrames(90);
  EXPECT_NEAR(table.angle.y - start, 180, 0.01f);
}

TEST(GarageProps, TheRaceCarShowsItsBlurredRimAndTheHorizonStaysAheadOfTheCamera) {
  Game game(1);
  // The race builds its player some time after the scene loads. ASSERT ends the test on a timeout,
  // before the player is dereferenced.
  ASSERT_TRUE(game.runUntil([] { return KB_GamePlayHandler::Instance() && KB_GamePlayHandler::Instance()->player; }, 10));
  game.runFrames(3);
  const CarLook look = lookOf(*KB_GamePlayHandler::Instance()->player);
  EXPECT_FALSE(look.stillRim);
  EXPECT_TRUE(look.blurredRim);
  EXPECT_TRUE(look.raceShadow);
  EXPECT_FALSE(look.menuShadow);

  // Once the fly-in is over the camera moves slowly; the horizon follows it every 0.1 s.
  game.runFrames(100);
  const GameObject* horizon = game.engine.find("Horizon");
  ASSERT_NE(horizon, nullptr);
  const Camera* camera = Camera::main(game.engine);
  ASSERT_NE(camera, nullptr);
  const Vector3 at = horizon->transform().position();
  EXPECT_EQ(at.x, 0);
  EXPECT_EQ(at.y, 0);
  // The horizon belongs 150 units ahead. It is moved once in about five frames, so the camera may
  // have gained a little on it; the tolerance of 5 covers that lag.
  EXPECT_NEAR(at.z, camera->transform().position().z + 150, 5);
}

}  // namespace
}  // namespace nm
