#pragma once
// The racing framework's options, kept as integers in the stored settings: the control method and three
// graphics switches (1 on, 0 off). The vehicle controller reads the control method.

#include <string_view>

namespace nm {

enum class ControlMethod { Buttons = 0, Tilt = 1, SteeringWheel = 2, Joystick = 3 };

struct Options {
  static constexpr std::string_view kControllerType = "ControllerType";
  static constexpr std::string_view kLensFlare = "LensFlare";
  static constexpr std::string_view kBloom = "Bloom";
  static constexpr std::string_view kHqLights = "HQLights";

  static constexpr int kControlMethodCount = 4;
  static constexpr int kDefaultLensFlare = 1;
  static constexpr int kDefaultBloom = 1;
  static constexpr int kDefaultHqLights = 0;

  // Creates each option key that is missing with its default; existing values stay.
  static void createMissing();

  // Stores the method; a value outside the methods is logged and ignored.
  static void setControllerType(int method);
  // Flips a graphics switch between 1 and 0 (any value but 0 counts as on) and returns the new value.
  static int toggle(std::string_view key);
};

}  // namespace nm
