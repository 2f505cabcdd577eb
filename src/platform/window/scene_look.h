#pragma once
// How the sky, the ambient light and the air look, derived from the scene's render data alone: the
// directional sun's colour and intensity, the camera's background, and the objects that race scenes hang
// under their sun ("Rain", "Snow", "Street Lights").

#include "platform/core/math.h"

namespace nm::window {

enum class Weather { Clear, Rain, Snow };

struct SceneLook {
  Color sky;          // the clear colour and the fog's
  Color sun;          // direct light: colour times intensity
  Vector3 toSun;      // unit vector from the ground towards the sun
  Color ambient;
  float fogDensity;   // per metre, exponential squared
  Weather weather;
  float night;        // 0 by day .. 1 at night: lamps, lit windows, the moon and stars
};

struct LookInputs {
  bool hasSun = false;
  Color sunColor = Color::white();
  float sunIntensity = 1;
  Vector3 sunForward{0, -1, 0};  // the direction the sun's light travels
  Color background{0.19f, 0.30f, 0.47f, 0};
  Weather weather = Weather::Clear;
  // The scene's sun carries "Street Lights", as night scenes do.
  bool streetLights = false;
};

SceneLook sceneLook(const LookInputs& in);

}  // namespace nm::window
