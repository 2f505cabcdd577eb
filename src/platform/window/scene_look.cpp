/*
 * Works out a brightness from the sun first; the sky, the ambient light taken from that sky and,
 * without street lights, the night factor all follow from it.
 */
#include "platform/window/scene_look.h"

#include <algorithm>

namespace nm::window {

SceneLook sceneLook(const LookInputs& in) {
  // Without a sun the scene is lit as under a plain white one.
  const Color sunColor = in.hasSun ? in.sunColor : Color::white();
  const float intensity = in.hasSun ? in.sunIntensity : 1.0f;
  const float brightness = std::clamp(intensity * (0.3f * sunColor.r + 0.6f * sunColor.g + 0.1f * sunColor.b), 0.05f, 1.2f);
  const Color daySky{0.52f, 0.68f, 0.88f, 1};
  Color sky = Color::lerp(in.background, daySky, 0.7f) * std::min(brightness, 1.0f);
  float fog = 0.0022f;
  if (in.weather == Weather::Rain) {
    sky = Color::lerp(sky, Color{0.45f, 0.48f, 0.52f, 1} * brightness, 0.6f);
    fog = 0.016f;
  } else if (in.weather == Weather::Snow) {
    sky = Color::lerp(sky, Color{0.85f, 0.88f, 0.92f, 1} * brightness, 0.6f);
    fog = 0.013f;
  }
  sky.a = 1;
  Vector3 toSun = in.sunForward * -1.0f;
  // A sun direction of almost no length cannot be normalized, so the light then comes from
  // straight above.
  if (toSun.magnitude() < 1e-4f) toSun = Vector3::up();
  toSun = toSun.normalized();
  // Street lights force full night. Otherwise night grows as brightness falls from 0.35 to 0.10: a
  // brightness of 0.2 gives (0.35 - 0.2) / 0.25 = 0.6.
  return {.sky = sky,
          .sun = Color{sunColor.r * intensity, sunColor.g * intensity, sunColor.b * intensity, 1},
          .toSun = toSun,
          .ambient = Color{sky.r * 0.55f + 0.04f, sky.g * 0.55f + 0.04f, sky.b * 0.55f + 0.04f, 1},
          .fogDensity = fog,
          .weather = in.weather,
          .night = in.streetLights ? 1.0f : std::clamp((0.35f - brightness) / 0.25f, 0.0f, 1.0f)};
}

}  // namespace nm::window
