#pragma once
// A replay: everything it takes to drive a race again and to check that the second run is the first.
//
// The race is re-driven from the same start (build, content, seed, the stored settings the menu and the
// race read) with the driver's inputs fed back step by step; the checks recorded beside the inputs say
// at which step a second run departs from the first, and the result says what the results screen showed.
// A driver step is one physics step at which the car asked its driver (from the release to the end).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/settings/settings_store.h"
#include "platform/vehicle/vehicle_input.h"

namespace nm::replay {

// The driver's controls for one step at the resolution a replay keeps: the recorder drives the car with
// exactly these values, so that a replay feeds the same numbers again.
struct DriverInput {
  std::uint8_t throttle = 0;   // 0..255 for 0..1
  std::uint8_t brake = 0;
  std::int8_t steer = 0;       // -127..127 for -1..1
  std::uint8_t handbrake = 0;
  bool nitrous = false;
  bool horn = false;

  bool operator==(const DriverInput&) const = default;
};

DriverInput quantize(const VehicleInput& input);
VehicleInput toVehicleInput(const DriverInput& input);

// Figures of the player car at a driver step, kept every kCheckpointSteps steps, for saying what differs.
struct Checkpoint {
  float km = 0;
  float points = 0;
  float speed = 0;  // km/h
  int nearMisses = 0;
  Vector3 position{};

  bool operator==(const Checkpoint&) const = default;
};

inline constexpr int kCheckpointSteps = 50;

// What the driver did and what the car was at every driver step.
struct Drive {
  std::vector<DriverInput> inputs;     // one per driver step
  std::vector<std::uint8_t> stateHashes;  // one per driver step: the car's state as the driver saw it
  std::vector<Checkpoint> checkpoints;    // at steps 0, kCheckpointSteps, 2 * kCheckpointSteps, ...

  bool operator==(const Drive&) const = default;
};

// The race's end as the results screen showed it, and the race's own figures.
struct Result {
  std::string caption;
  std::vector<std::pair<std::string, std::string>> totals;  // row label, text shown
  std::string expCaption;
  std::string expLevel;
  float km = 0;
  float points = 0;
  int nearMisses = 0;
  int money = 0;
  int tokens = 0;

  bool operator==(const Result&) const = default;
};

// How the race scene was reached: from the menu's mode buttons, or by an online room's countdown, which
// names the scene and the seed, as the phone that made the room or the one that joined it (its car starts
// one lane over).
enum class Start : std::uint8_t { Menu, RoomMaker, RoomJoiner };

struct Replay {
  std::string buildId;      // the executable that recorded it
  std::string contentHash;  // of the content folder it raced on
  std::uint32_t seed = 0;   // the engine's random generator at the menu's start, or the room's seed
  int scene = 0;            // the race scene's build number, 1..9
  Start start = Start::Menu;
  // The race set-up keys as the menu left them for the race scene (mode, road, time-attack distance ...).
  std::vector<SettingsEntry> modeSetup;
  int carIndex = 0;  // catalogue index of the raced car
  // The raced car's stored keys as fitted: upgrades, parts, paint, tuning, ownership.
  std::vector<SettingsEntry> car{};
  // Every other stored key as it was before the menu opened: the player's (the showroom's car,
  // experience, language, controls, the race set-up left by earlier races) and the other cars', which
  // the showroom shows on its way to the raced car.
  std::vector<SettingsEntry> player{};
  Drive drive{};
  Result result{};

  bool operator==(const Replay&) const = default;
};

}  // namespace nm::replay
