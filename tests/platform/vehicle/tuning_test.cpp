/*
 * Checks that a car's tuning survives a trip through the stored preferences and that bad stored
 * data cannot spoil a car. SaveStats writes each value under a key made of the car object's name
 * and a suffix, and LoadStats reads the same keys back into a car of that name. The suffixes and
 * the colour text are declared twice, in the vehicle code and in the foundation code, so the first
 * tests hold the two copies equal. The last tests load missing, unreadable and out-of-range
 * values, which must leave the car's current ones in place.
 */
#include <gtest/gtest.h>

#include <limits>

#include "foundation/prefs_keys.h"
#include "foundation/stored_value_codec.h"
#include "platform/core/log.h"
#include "platform/settings/prefs.h"
#include "platform/vehicle/color_text.h"
#include "platform/vehicle/test_car.h"
#include "platform/vehicle/vehicle_tuning_keys.h"

namespace nm {
namespace {

using testing::makeCar;

TEST(VehicleTuningKeys, MatchTheGameKeyTable) {
  namespace v = vehicle_tuning;
  namespace g = keys::tuning;
  // A suffix changed in one table alone would make the two sides read and write different keys for
  // the same value.
  const std::pair<std::string_view, std::string_view> pairs[] = {
      {v::kFrontCamber, g::kFrontCamber}, {v::kRearCamber, g::kRearCamber},
      {v::kFrontSuspensionsDistance, g::kFrontSuspensionsDistance},
      {v::kRearSuspensionsDistance, g::kRearSuspensionsDistance},
      {v::kFrontSuspensionsSpring, g::kFrontSuspensionsSpring}, {v::kRearSuspensionsSpring, g::kRearSuspensionsSpring},
      {v::kFrontSuspensionsDamper, g::kFrontSuspensionsDamper}, {v::kRearSuspensionsDamper, g::kRearSuspensionsDamper},
      {v::kMaximumSpeed, g::kMaximumSpeed}, {v::kMaximumBrake, g::kMaximumBrake},
      {v::kMaximumTorque, g::kMaximumTorque}, {v::kGearShiftingThreshold, g::kGearShiftingThreshold},
      {v::kClutchingThreshold, g::kClutchingThreshold}, {v::kDrivetrainMode, g::kDrivetrainMode},
      {v::kAbs, g::kAbs}, {v::kEsp, g::kEsp}, {v::kTcs, g::kTcs}, {v::kSh, g::kSh},
      {v::kNos, keys::kNosSuffix}, {v::kTurbo, keys::kTurboSuffix}, {v::kExhaustFlame, g::kExhaustFlame},
      {v::kSteeringSensitivity, g::kSteeringSensitivity}, {v::kRevLimiter, g::kRevLimiter},
      {v::kClutchMargin, g::kClutchMargin}, {v::kWheelsSmokeColor, g::kWheelsSmokeColor},
      {v::kHeadlightsColor, g::kHeadlightsColor}};
  for (const auto& [ours, theirs] : pairs) EXPECT_EQ(ours, theirs);
}

TEST(VehicleTuningKeys, ColourTextMatchesTheStoredValueCodec) {
  const Color colors[] = {Color::white(), {0.22f, 0.5f, 0.125f, 0.75f}, {0, 0, 0, 0}};
  for (Color c : colors) {
    EXPECT_EQ(vehicle_detail::encodeColorText(c), encodeColor(c));
    // The vehicle decoder is fed the foundation encoder's text, so the two must agree in both
    // directions.
    EXPECT_EQ(vehicle_detail::decodeColorText(encodeColor(c)), c);
  }
  EXPECT_FALSE(vehicle_detail::decodeColorText("not a colour"));
}

TEST(DV_CarController, TuningIsSavedAndLoadedBackUnderTheCarsName) {
  ScopedPrefs prefs;
  Engine engine;
  // The name goes into the keys unaltered, "(Clone)" included.
  DV_CarController& car = makeCar(engine, {0, 1, 0}, "Hatch(Clone)");
  car.SetFrontCambers(-2);
  car.SetRearCambers(-1.5f);
  car.SetFrontSuspensionsDistances(0.12f);
  car.SetRearSuspensionsDistances(0.18f);
  car.maxspeed = 231;
  car.useNOS = true;
  car.ABS = false;
  car.drivetrainMode = DrivetrainMode::AWD;
  car.headLightsColor = {1, 0.9f, 0.5f, 1};
  car.SaveStats();

  EXPECT_EQ(Prefs::getFloat("Hatch(Clone)_FrontCamber"), -2);
  EXPECT_EQ(Prefs::getFloat("Hatch(Clone)_RearSuspensionsDistance"), 0.18f);
  // The NOS suffix has no underscore in front, unlike the other suffixes checked here. Flags are
  // stored as the integers 0 and 1.
  EXPECT_EQ(Prefs::getInt("Hatch(Clone)NOS"), 1);
  EXPECT_EQ(Prefs::getInt("Hatch(Clone)_ABS"), 0);
  // The mode is stored by name and not by number.
  EXPECT_EQ(Prefs::getString("Hatch(Clone)_DrivetrainMode"), "AWD");
  EXPECT_EQ(StoredValueCodec::GetColor("Hatch(Clone)_HeadlightsColor"), car.headLightsColor);

  // A second car with the same name shares the keys of the first. It loads through the operation
  // name, so that route is covered as well as the direct call.
  DV_CarController& other = makeCar(engine, {10, 1, 0}, "Hatch(Clone)");
  other.callOperation("LoadStats", {});
  const auto w = other.allWheelColliders();
  // Wheels 0 and 1 are the front pair, 2 and 3 the rear pair.
  EXPECT_EQ(w[1]->camber, -2);
  EXPECT_EQ(w[2]->camber, -1.5f);
  EXPECT_EQ(w[1]->suspensionDistance, 0.12f);
  EXPECT_EQ(w[3]->suspensionDistance, 0.18f);
  EXPECT_EQ(other.maxspeed, 231);
  EXPECT_TRUE(other.useNOS);
  EXPECT_FALSE(other.ABS);
  EXPECT_EQ(other.drivetrainMode, DrivetrainMode::AWD);
  EXPECT_EQ(other.headLightsColor, car.headLightsColor);
}

TEST(DV_CarController, LoadKeepsCurrentValuesForMissingOrBadKeys) {
  ScopedPrefs prefs;
  Engine engine;
  DV_CarController& car = makeCar(engine, {0, 1, 0}, "Coupe");
  Prefs::setFloat("Coupe_MaximumSpeed", 199);
  // Neither text can be read as its type, so the mode and the smoke colour must stay as the car
  // had them.
  Prefs::setString("Coupe_DrivetrainMode", "Hover");
  Prefs::setString("Coupe_WheelsSmokeColor", "garbage");
  LogCapture cap;
  car.LoadStats();
  EXPECT_EQ(car.maxspeed, 199);
  EXPECT_EQ(car.maxBrakeTorque, 3000) << "missing: unchanged";
  EXPECT_EQ(car.drivetrainMode, DrivetrainMode::RWD);
  EXPECT_EQ(car.wheelsSmokeColor, Color::white());
  EXPECT_TRUE(car.TCS);
  EXPECT_EQ(car.allWheelColliders()[0]->suspensionDistance, 0.2f);
}

TEST(DV_CarController, LoadRefusesStoredNumbersOutsideTheirSaneRange) {
  ScopedPrefs prefs;
  Engine engine;
  DV_CarController& car = makeCar(engine, {0, 1, 0}, "Coupe");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Four values must be refused: one far too large, one not a number, one negative length and one
  // infinite. The threshold of 0.95 is the control that a valid neighbour still loads.
  Prefs::setFloat("Coupe_MaximumSpeed", 1e20f);
  Prefs::setFloat("Coupe_MaximumTorque", nan);
  Prefs::setFloat("Coupe_FrontSuspensionsDistance", -3);
  Prefs::setFloat("Coupe_RearCamber", std::numeric_limits<float>::infinity());
  Prefs::setFloat("Coupe_GearShiftingThreshold", 0.95f);
  LogCapture cap;
  car.LoadStats();
  EXPECT_EQ(car.maxspeed, 180);
  EXPECT_EQ(car.maxEngineTorque, 300);
  EXPECT_EQ(car.allWheelColliders()[0]->suspensionDistance, 0.2f);
  EXPECT_EQ(car.allWheelColliders()[3]->camber, 0);
  EXPECT_EQ(car.gearShiftingThreshold, 0.95f) << "a sane value loads";
  // One log entry for each refused value.
  EXPECT_EQ(cap.entries().size(), 4u);
  EXPECT_TRUE(cap.contains("Coupe_MaximumSpeed"));

  // A non-finite value is reset: the next load finds only the huge one to refuse.
  EXPECT_FALSE(Prefs::hasKey("Coupe_MaximumTorque"));
  EXPECT_FALSE(Prefs::hasKey("Coupe_RearCamber"));
  cap.clear();
  car.LoadStats();
  // 1e20 and -3 are finite, so their keys stay stored and both are refused again.
  EXPECT_EQ(cap.entries().size(), 2u);
}

}  // namespace
}  // namespace nm
