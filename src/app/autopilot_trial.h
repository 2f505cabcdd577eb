#pragma once
// One race of the autopilot through the menu, measured: how fast it drove, how close it passed and whether
// it crashed. The figures of its skills come from many of these (bench/autopilot).

#include <cstdint>
#include <filesystem>

#include "platform/autopilot/autopilot.h"

namespace nm::app {

struct AutopilotTrialRun {
  AutopilotSkill skill = AutopilotSkill::Expert;
  std::uint32_t seed = 1;
  int car = 0;                 // showroom index, owned for the trial
  bool twoWay = false;         // else one way
  float metres = 3000;         // the trial ends here, or at a crash
  bool seekNearMisses = false;
};

struct AutopilotTrial {
  int scene = 0;               // build number of the race scene the menu chose
  float km = 0;                // driven from the release
  float seconds = 0;           // race time from the release
  int nearMisses = 0;
  bool crashed = false;        // the race ended before the distance
  float carTopSpeed = 0;       // km/h, the car's maximum speed
  float trafficPerKm = 0;      // traffic cars in the pool's window around the camera, per km, over the race
  float averageSpeed() const { return seconds > 0 ? km / seconds * 3600 : 0.0f; }
};

// Runs in a game session of its own over dataDir (a fresh folder); no other engine may be alive.
AutopilotTrial runAutopilotTrial(const AutopilotTrialRun& run, const std::filesystem::path& dataDir);

}  // namespace nm::app
