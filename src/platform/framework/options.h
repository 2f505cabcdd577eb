#pragma once
// The racing framework's options, kept as integers in the stored settings: the control method, three
// graphics switches and the ghost car (1 on, 0 off). The vehicle controller reads the control method.

#include <string_view>

#include "platform/vehicle/human_driver.h"

namespace nm {

struct Options {
  // The control method, a ControllerType: 0 keyboard / gamepad, 1 touch buttons, 2 tilt.
  static constexpr std::string_view kControllerType = HumanDriver::kControllerTypeKey;
  static constexpr std::string_view kLensFlare = "LensFlare";
  static constexpr std::string_view kBloom = "Bloom";
  static constexpr std::string_view kHqLights = "HQLights";
  // A race shows the ghost of the best kept race of its mode and scene.
  static constexpr std::string_view kGhost = "Ghost";
  // The language of the game's texts: 0 Chinese, 1 English.
  static constexpr std::string_view kLanguage = "Language";
  static constexpr int kLanguageCount = 2;

  static constexpr int kControlMethodCount = kControllerTypeCount;
  static constexpr int kDefaultLensFlare = 1;
  static constexpr int kDefaultBloom = 1;
  static constexpr int kDefaultHqLights = 0;
  static constexpr int kDefaultGhost = 1;

  // Creates each option key that is missing with its default; existing values stay.
  static void createMissing();

  // Stores the method; a value outside the methods is logged and ignored.
  static void setControllerType(int method);
  // The method after the stored one, wrapping to the first; stores and returns it.
  static int nextControllerType();
  // Flips a switch between 1 and 0 (any value but 0 counts as on) and returns the new value.
  static int toggle(std::string_view key);
};

}  // namespace nm
