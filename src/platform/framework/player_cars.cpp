#include "platform/framework/player_cars.h"

#include "platform/core/log.h"
#include "platform/framework/content_file.h"

namespace nm {

namespace {

KB_PlayerCars read(const content::Json& object, std::string_view source) {
  KB_PlayerCars catalogue;
  const content::MemberReader r(object, std::string(source));
  r.read("bombedVehicleForBombMode", catalogue.bombedVehicleForBombMode);
  const content::Json* cars = r.array("cars");
  if (!cars) return catalogue;
  for (std::size_t i = 0; i < cars->size(); ++i) {
    const std::string where = content::elementName(r, "cars", i);
    Cars& car = catalogue.cars.emplace_back();
    const content::Json& entry = (*cars)[i];
    if (!entry.is_object()) {
      logError(where + ": expected an object; the entry keeps the defaults");
      continue;
    }
    const content::MemberReader e(entry, where);
    e.read("name", car.name);
    e.read("model", car.playerCar);
    e.read("maxSpeed", car.maxSpeed);
    e.read("maxHandling", car.maxHandling);
    e.read("maxBraking", car.maxBraking);
    e.read("unlocked", car.unlocked);
    e.read("price", car.price);
    e.read("exp", car.exp);
  }
  return catalogue;
}

}  // namespace

KB_PlayerCars& KB_PlayerCars::instance() {
  return content::contentOf<KB_PlayerCars>(Engine::current(), [] {
    const auto object = content::loadObject(kResourcePath);
    return object ? read(*object, std::string(kResourcePath) + ".json") : KB_PlayerCars{};
  });
}

KB_PlayerCars KB_PlayerCars::fromJson(std::string_view text, std::string_view source) {
  const auto object = content::parseObject(text, source);
  return object ? read(*object, source) : KB_PlayerCars{};
}

}  // namespace nm
