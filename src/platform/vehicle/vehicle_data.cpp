/*
 * Copies a car's data onto its controller, which makes the controller's earlier values for these
 * fields irrelevant; the vectors and sounds are copied too, so the same VehicleData can serve
 * several cars.
 */
#include "platform/vehicle/vehicle_data.h"

#include <algorithm>

#include "platform/physics/rigidbody.h"

namespace nm {

void VehicleData::applyTo(DV_CarController& car) const {
  if (Rigidbody* body = car.rigid()) body->setMass(mass);
  car.enginePower = power;
  car.torqueCurve = torqueCurve;
  car.maxEngineTorque = maxTorque;
  if (!torqueCurve.empty()) {
    // The curve's peak replaces maxTorque: points of 200, 310 and 280 Nm give 310.
    car.maxEngineTorque = std::max_element(torqueCurve.begin(), torqueCurve.end(), [](const auto& a, const auto& b) {
                            return a.torque < b.torque;
                          })->torque;
  }
  car.minEngineRPM = minRPM;
  car.maxEngineRPM = maxRPM;
  car.gearRatios = gearRatios;
  car.finalDrive = finalDrive;
  car.gearShiftTime = shiftTime;
  car.dragArea = dragArea;
  car.tyreGrip = grip;
  car.drivetrainMode = drivetrain;
  car.maxBrakeTorque = brakeTorque;
  car.sounds = sounds;
}

}  // namespace nm
