#pragma once
// The per-car keys of the vehicle package's tuning: the car's name followed by one of these suffixes.
// Booleans are stored as integers 1 and 0; colours in the stored settings' colour text.

#include <string_view>

namespace nm::vehicle_tuning {

// floats
inline constexpr std::string_view kFrontCamber = "_FrontCamber";
inline constexpr std::string_view kRearCamber = "_RearCamber";
inline constexpr std::string_view kFrontSuspensionsDistance = "_FrontSuspensionsDistance";
inline constexpr std::string_view kRearSuspensionsDistance = "_RearSuspensionsDistance";
inline constexpr std::string_view kFrontSuspensionsSpring = "_FrontSuspensionsSpring";
inline constexpr std::string_view kRearSuspensionsSpring = "_RearSuspensionsSpring";
inline constexpr std::string_view kFrontSuspensionsDamper = "_FrontSuspensionsDamper";
inline constexpr std::string_view kRearSuspensionsDamper = "_RearSuspensionsDamper";
inline constexpr std::string_view kMaximumSpeed = "_MaximumSpeed";
inline constexpr std::string_view kMaximumBrake = "_MaximumBrake";
inline constexpr std::string_view kMaximumTorque = "_MaximumTorque";
inline constexpr std::string_view kGearShiftingThreshold = "_GearShiftingThreshold";
inline constexpr std::string_view kClutchingThreshold = "_ClutchingThreshold";
// string
inline constexpr std::string_view kDrivetrainMode = "_DrivetrainMode";
// booleans
inline constexpr std::string_view kAbs = "_ABS";
inline constexpr std::string_view kEsp = "_ESP";
inline constexpr std::string_view kTcs = "_TCS";
inline constexpr std::string_view kSh = "_SH";
inline constexpr std::string_view kNos = "NOS";
inline constexpr std::string_view kTurbo = "Turbo";
inline constexpr std::string_view kExhaustFlame = "ExhaustFlame";
inline constexpr std::string_view kSteeringSensitivity = "SteeringSensitivity";
inline constexpr std::string_view kRevLimiter = "RevLimiter";
inline constexpr std::string_view kClutchMargin = "ClutchMargin";
// colours, read only when present
inline constexpr std::string_view kWheelsSmokeColor = "_WheelsSmokeColor";
inline constexpr std::string_view kHeadlightsColor = "_HeadlightsColor";

}  // namespace nm::vehicle_tuning
