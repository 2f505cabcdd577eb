#pragma once
// What makes one car drive as it does: the data a catalogue entry gives its controller. Fields left at
// their defaults give the controller's own defaults.

#include <string>
#include <vector>

#include "platform/vehicle/dv_car_controller.h"

namespace nm {

struct VehicleData {
  float mass = 1400;                        // kg, the rigid body's
  float power = 150;                        // kW at the crank, peak
  std::vector<DV_CarController::TorquePoint> torqueCurve;  // Nm over rpm; empty: a flat maxEngineTorque
  float maxTorque = 300;                    // Nm; taken from the curve's peak when a curve is given
  float minRPM = 800;
  float maxRPM = 7000;
  std::vector<float> gearRatios{3.2f, 2.2f, 1.6f, 1.25f, 1.0f, 0.82f};
  float finalDrive = 4.5f;
  float shiftTime = 0.25f;                  // seconds without drive per gear change
  float dragArea = 0.6f;                    // m²: drag coefficient × frontal area
  float grip = 1.0f;                        // tyre friction coefficient
  DrivetrainMode drivetrain = DrivetrainMode::RWD;
  float brakeTorque = 3000;                 // Nm per wheel
  DV_CarController::Sounds sounds;          // clips by name; none: silent

  // Sets the controller's engine, drivetrain, body and tyres, and the mass of its rigid body when it has one.
  void applyTo(DV_CarController& car) const;
};

}  // namespace nm
