/*
 * Converts drive layouts to and from names; reading compares against the names that writing gives,
 * so the two stay in step.
 */
#include "platform/vehicle/dv_car_controller.h"

namespace nm {

std::string_view drivetrainModeName(DrivetrainMode mode) {
  switch (mode) {
    case DrivetrainMode::FWD: return "FWD";
    case DrivetrainMode::RWD: return "RWD";
    case DrivetrainMode::AWD: return "AWD";
  }
  return "RWD";
}

bool drivetrainModeFromName(std::string_view name, DrivetrainMode& mode) {
  for (DrivetrainMode m : {DrivetrainMode::FWD, DrivetrainMode::RWD, DrivetrainMode::AWD}) {
    if (drivetrainModeName(m) == name) {
      mode = m;
      return true;
    }
  }
  // An unknown name leaves mode untouched, so a caller can preset a default.
  return false;
}

}  // namespace nm
