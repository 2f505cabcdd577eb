/*
 * Derives sky, ambient light, sun and fog from a scene's sun and weather, and mostly compares the
 * looks with each other instead of with fixed colours. Each look comes from a single call, and
 * members left unset keep their defaults, so a test names only what it varies.
 */
#include "platform/window/scene_look.h"

#include <gtest/gtest.h>

namespace nm::window {
namespace {

// Weights the channels by how bright they appear to the eye, so looks of different hue compare as
// one number. White gives 1.
float luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

TEST(SceneLook, TheSunSetsHowBrightTheSkyAndAmbientAre) {
  // The race scenes' day and night suns.
  const SceneLook day = sceneLook({.hasSun = true, .sunColor = {1, 0.96f, 0.88f, 1}, .sunIntensity = 1.1f});
  const SceneLook night = sceneLook({.hasSun = true, .sunColor = {0.35f, 0.4f, 0.6f, 1}, .sunIntensity = 0.25f});
  EXPECT_LT(luminance(night.sky), luminance(day.sky) * 0.3f);
  EXPECT_LT(luminance(night.ambient), luminance(day.ambient));
  EXPECT_LT(luminance(night.sun), luminance(day.sun) * 0.2f);
}

TEST(SceneLook, WeatherThickensTheFogAndTheSunPointsBackAlongItsLight) {
  // The light travels straight down, so the direction towards the sun is straight up and its y is
  // 1.
  const SceneLook clear = sceneLook({.hasSun = true, .sunForward = {0, -1, 0}});
  const SceneLook rain = sceneLook({.hasSun = true, .weather = Weather::Rain});
  const SceneLook snow = sceneLook({.hasSun = true, .weather = Weather::Snow});
  EXPECT_GT(rain.fogDensity, clear.fogDensity * 4);
  EXPECT_GT(snow.fogDensity, clear.fogDensity * 4);
  EXPECT_GT(luminance(snow.sky), luminance(rain.sky));
  EXPECT_NEAR(clear.toSun.y, 1, 1e-5f);
  // No sun, or one whose light has no direction, still lights the scene from above.
  EXPECT_NEAR(sceneLook({.hasSun = true, .sunForward = {0, 0, 0}}).toSun.y, 1, 1e-5f);
  EXPECT_GT(luminance(sceneLook({}).sun), 0.9f);
}

}  // namespace
}  // namespace nm::window
