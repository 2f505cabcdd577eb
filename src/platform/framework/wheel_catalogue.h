#pragma once
// The wheel catalogue: the wheels a car can be fitted with, in order; a wheel index is a position in
// `wheels`. One per engine, read from data/framework/wheels.json on first use; a bad entry keeps its place
// with default values, so the indexes of the others never shift.

#include <string_view>
#include <vector>

#include "platform/core/handle.h"

namespace nm {

class GameObject;

struct Wheels {
  // The wheel model fitted by the vehicle package; empty until content registers it.
  Handle<GameObject> wheel;
  bool unlocked = false;
  int price = 0;  // coins
};

class WheelCatalogue {
public:
  static constexpr std::string_view kResourcePath = "framework/wheels";
  // A price outside 0..kMaxPrice coins is refused at the load and the entry keeps its default.
  static constexpr int kMaxPrice = 10'000'000;

  // The current engine's catalogue (Engine::current() must exist). Content code may fill in or replace
  // entries after the load; game code only reads.
  static WheelCatalogue& instance();
  // A catalogue from JSON text; problems are logged against source.
  static WheelCatalogue fromJson(std::string_view text, std::string_view source);

  std::vector<Wheels> wheels;
};

}  // namespace nm
