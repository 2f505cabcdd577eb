#pragma once
// The car catalogue: every car the player can own, in showroom order. A car's showroom index is its
// position in `cars`; the showroom, the race and the lobby use the same index. One per engine, read from
// data/framework/player_cars.json on first use; a bad entry keeps its place with default values, so the
// indexes of the others never shift.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/vehicle/vehicle_data.h"

namespace nm {

class GameObject;

struct Cars {
  // The asset object copied for the showroom and the race; empty until content registers it.
  Handle<GameObject> playerCar;
  float maxSpeed = 0;
  float maxHandling = 0;
  float maxBraking = 0;
  bool unlocked = false;  // owned from the start
  int price = 0;          // coins
  int exp = 0;
  // The configured name, as the display-name table knows it.
  std::string name;
  // How the car drives: member "vehicle" of the entry; missing members keep the defaults.
  VehicleData vehicle{};
};

class KB_PlayerCars {
public:
  static constexpr std::string_view kResourcePath = "framework/player_cars";

  // The current engine's catalogue (Engine::current() must exist). Content code may fill in or replace
  // entries after the load; game code only reads.
  static KB_PlayerCars& instance();
  // A catalogue from JSON text; problems are logged against source.
  static KB_PlayerCars fromJson(std::string_view text, std::string_view source);

  // The car the bomb race sets off with; empty until content registers it.
  Handle<GameObject> bombedVehicleForBombMode;
  std::vector<Cars> cars;
};

}  // namespace nm
