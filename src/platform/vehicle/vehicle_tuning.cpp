// Save and load of the controller's tuning under the car's name.

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/settings/prefs.h"
#include "platform/vehicle/color_text.h"
#include "platform/vehicle/dv_car_controller.h"
#include "platform/vehicle/vehicle_tuning_keys.h"

namespace nm {
namespace {

namespace tk = vehicle_tuning;

// The two wheels of one axle, left in first and right in second where the callers below fill it;
// either may be null. any() picks the wheel whose values stand for the whole axle: the left one
// when present, else the right, else null.
struct Axle {
  DV_WheelCollider* first;
  DV_WheelCollider* second;
  DV_WheelCollider* any() const { return first ? first : second; }
};

// Joins name and suffix with nothing in between, so a car "Alpha" gets "Alpha_FrontCamber" but
// "AlphaNOS". The name is the whole identity of the stored tuning: a renamed object looks under
// new keys, and two cars with the same name share one set.
std::string keyOf(const std::string& car, std::string_view suffix) {
  std::string key = car;
  key += suffix;
  return key;
}

// What a stored value may be; anything else (an edited or damaged store) is refused with a log line.
struct Range {
  // Both ends are allowed: a camber of exactly -30 or 30 passes.
  float low;
  float high;
};
constexpr Range kCamber{-30, 30};                // degrees
constexpr Range kSuspensionDistance{0, 1};       // metres
constexpr Range kSpring{0, 1e6f};                // N/m
constexpr Range kDamper{0, 1e5f};                // N·s/m
constexpr Range kMaximumSpeed{30, 600};          // km/h
constexpr Range kBrakeTorque{0, 20000};          // Nm per wheel
constexpr Range kEngineTorque{0, 5000};          // Nm
constexpr Range kShiftThreshold{0.3f, 1};        // share of the rev range
constexpr Range kClutchThreshold{0, 1};

// Returns the stored value when it is finite and in range, else current, which is also handed to
// getFloat as the fallback for a missing key. The two refusals differ: a non-finite value loses
// its key, while an out-of-range one stays stored, so the warning comes back at each load until a
// save overwrites it. A stored camber of 45, for example, is refused against -30 .. 30 and left in
// place.
float loadFloat(const std::string& key, float current, Range range) {
  const float value = Prefs::getFloat(key, current);
  if (!std::isfinite(value)) {
    // Not a number the car could ever have saved: removed, so the car's own value stands from now on.
    logWarning("Stored tuning " + key + " = " + std::to_string(value) + " is not a finite number; reset to the car's " +
               std::to_string(current));
    Prefs::deleteKey(key);
    return current;
  }
  if (value >= range.low && value <= range.high) return value;
  logWarning("Stored tuning " + key + " = " + std::to_string(value) + " is outside " + std::to_string(range.low) +
             " .. " + std::to_string(range.high) + "; the car keeps " + std::to_string(current));
  return current;
}

void saveBool(const std::string& key, bool value) { Prefs::setInt(key, value ? 1 : 0); }
// Only 1 reads as true; a stored 2 or -1 gives false, not the car's own value. The current flag
// goes in as 1 or 0 so that it can serve as the integer fallback.
bool loadBool(const std::string& key, bool current) { return Prefs::getInt(key, current ? 1 : 0) == 1; }

// Changes value only when the key exists and its text decodes; in the other cases the caller's
// colour is left as it was, silently for a missing key and with a warning for bad text.
void loadColor(const std::string& key, Color& value) {
  if (!Prefs::hasKey(key)) return;
  if (auto color = vehicle_detail::decodeColorText(Prefs::getString(key))) {
    value = *color;
  } else {
    logWarning("Stored colour " + key + " is not a colour; the car keeps its own");
  }
}

}  // namespace

// Writes the current values as they are, with no range check; the limits above are applied when
// LoadStats reads them. A maxspeed of 650 is therefore written here but refused there, because the
// range ends at 600.
void DV_CarController::SaveStats() const {
  const std::string& car = gameObject().name();
  const Axle front{frontLeftWheelCollider.get(), frontRightWheelCollider.get()};
  const Axle rear{rearLeftWheelCollider.get(), rearRightWheelCollider.get()};
  // One wheel speaks for the axle, so a difference between left and right is not kept. An axle
  // without wheels writes nothing, and whatever was stored for it earlier stays.
  if (const DV_WheelCollider* w = front.any()) {
    Prefs::setFloat(keyOf(car, tk::kFrontCamber), w->camber);
    Prefs::setFloat(keyOf(car, tk::kFrontSuspensionsDistance), w->suspensionDistance);
    Prefs::setFloat(keyOf(car, tk::kFrontSuspensionsSpring), w->suspensionSpring);
    Prefs::setFloat(keyOf(car, tk::kFrontSuspensionsDamper), w->suspensionDamper);
  }
  if (const DV_WheelCollider* w = rear.any()) {
    Prefs::setFloat(keyOf(car, tk::kRearCamber), w->camber);
    Prefs::setFloat(keyOf(car, tk::kRearSuspensionsDistance), w->suspensionDistance);
    Prefs::setFloat(keyOf(car, tk::kRearSuspensionsSpring), w->suspensionSpring);
    Prefs::setFloat(keyOf(car, tk::kRearSuspensionsDamper), w->suspensionDamper);
  }
  Prefs::setFloat(keyOf(car, tk::kMaximumSpeed), maxspeed);
  Prefs::setFloat(keyOf(car, tk::kMaximumBrake), maxBrakeTorque);
  Prefs::setFloat(keyOf(car, tk::kMaximumTorque), maxEngineTorque);
  Prefs::setFloat(keyOf(car, tk::kGearShiftingThreshold), gearShiftingThreshold);
  Prefs::setFloat(keyOf(car, tk::kClutchingThreshold), clutchingThreshold);
  // Stored as a name, not a number; LoadStats turns it back with drivetrainModeFromName, so the
  // two functions must agree on the spelling.
  Prefs::setString(keyOf(car, tk::kDrivetrainMode), drivetrainModeName(drivetrainMode));
  saveBool(keyOf(car, tk::kAbs), ABS);
  saveBool(keyOf(car, tk::kEsp), ESP);
  saveBool(keyOf(car, tk::kTcs), TCS);
  saveBool(keyOf(car, tk::kSh), steeringHelper);
  saveBool(keyOf(car, tk::kNos), useNOS);
  saveBool(keyOf(car, tk::kTurbo), useTurbo);
  saveBool(keyOf(car, tk::kExhaustFlame), useExhaustFlame);
  saveBool(keyOf(car, tk::kSteeringSensitivity), steeringSensitivity);
  saveBool(keyOf(car, tk::kRevLimiter), useRevLimiter);
  saveBool(keyOf(car, tk::kClutchMargin), useClutchMarginAtFirstGear);
  Prefs::setString(keyOf(car, tk::kWheelsSmokeColor), vehicle_detail::encodeColorText(wheelsSmokeColor));
  Prefs::setString(keyOf(car, tk::kHeadlightsColor), vehicle_detail::encodeColorText(headLightsColor));
}

// Overwrites the car's fields with the stored tuning, using the present field values as fallbacks.
// Call it after the car's own setup: values set later would replace the loaded ones. Items are
// read independently, so one refused value does not stop the others from loading.
void DV_CarController::LoadStats() {
  const std::string& car = gameObject().name();
  auto loadAxle = [&](Axle axle, std::string_view camber, std::string_view distance, std::string_view spring,
                      std::string_view damper) {
    const DV_WheelCollider* model = axle.any();
    if (!model) return;
    // All four values are settled from the model wheel before either wheel is written, so both
    // sides end up equal. With nothing stored, a left camber of -2 and a right one of -1 both
    // become -2.
    const float c = loadFloat(keyOf(car, camber), model->camber, kCamber);
    const float d = loadFloat(keyOf(car, distance), model->suspensionDistance, kSuspensionDistance);
    const float s = loadFloat(keyOf(car, spring), model->suspensionSpring, kSpring);
    const float k = loadFloat(keyOf(car, damper), model->suspensionDamper, kDamper);
    for (DV_WheelCollider* w : {axle.first, axle.second}) {
      // An axle with a single wheel is still tuned; the missing side is passed over.
      if (!w) continue;
      w->camber = c;
      w->suspensionDistance = d;
      w->suspensionSpring = s;
      w->suspensionDamper = k;
    }
  };
  loadAxle({frontLeftWheelCollider.get(), frontRightWheelCollider.get()}, tk::kFrontCamber,
           tk::kFrontSuspensionsDistance, tk::kFrontSuspensionsSpring, tk::kFrontSuspensionsDamper);
  loadAxle({rearLeftWheelCollider.get(), rearRightWheelCollider.get()}, tk::kRearCamber,
           tk::kRearSuspensionsDistance, tk::kRearSuspensionsSpring, tk::kRearSuspensionsDamper);
  maxspeed = loadFloat(keyOf(car, tk::kMaximumSpeed), maxspeed, kMaximumSpeed);
  maxBrakeTorque = loadFloat(keyOf(car, tk::kMaximumBrake), maxBrakeTorque, kBrakeTorque);
  maxEngineTorque = loadFloat(keyOf(car, tk::kMaximumTorque), maxEngineTorque, kEngineTorque);
  gearShiftingThreshold = loadFloat(keyOf(car, tk::kGearShiftingThreshold), gearShiftingThreshold, kShiftThreshold);
  clutchingThreshold = loadFloat(keyOf(car, tk::kClutchingThreshold), clutchingThreshold, kClutchThreshold);
  const std::string modeKey = keyOf(car, tk::kDrivetrainMode);
  // The key is tested first so that a car without a stored mode passes silently and only an
  // unknown name is logged. The parsed mode is written straight into drivetrainMode.
  if (Prefs::hasKey(modeKey) && !drivetrainModeFromName(Prefs::getString(modeKey), drivetrainMode)) {
    logWarning("Stored drivetrain mode of " + car + " is unknown; the car keeps " +
               std::string(drivetrainModeName(drivetrainMode)));
  }
  ABS = loadBool(keyOf(car, tk::kAbs), ABS);
  ESP = loadBool(keyOf(car, tk::kEsp), ESP);
  TCS = loadBool(keyOf(car, tk::kTcs), TCS);
  steeringHelper = loadBool(keyOf(car, tk::kSh), steeringHelper);
  useNOS = loadBool(keyOf(car, tk::kNos), useNOS);
  useTurbo = loadBool(keyOf(car, tk::kTurbo), useTurbo);
  useExhaustFlame = loadBool(keyOf(car, tk::kExhaustFlame), useExhaustFlame);
  steeringSensitivity = loadBool(keyOf(car, tk::kSteeringSensitivity), steeringSensitivity);
  useRevLimiter = loadBool(keyOf(car, tk::kRevLimiter), useRevLimiter);
  useClutchMarginAtFirstGear = loadBool(keyOf(car, tk::kClutchMargin), useClutchMarginAtFirstGear);
  loadColor(keyOf(car, tk::kWheelsSmokeColor), wheelsSmokeColor);
  loadColor(keyOf(car, tk::kHeadlightsColor), headLightsColor);
}

}  // namespace nm
