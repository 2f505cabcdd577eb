/*
 * Turns the catalogue's JSON into KB_PlayerCars. Both ways in, instance through loadCatalogue and
 * fromJson directly, lead to readPlayerCars, which makes one entry for each array element and
 * hands the "vehicle" part to readVehicle. loadCatalogue also shares its last clean read between
 * engines through a static, while fromJson neither uses nor changes it. Asset handles belong to
 * one engine, so they are stripped from the shared copy and resolved again for each engine that
 * takes it.
 */
#include "platform/framework/player_cars.h"

#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/framework/content_file.h"
#include "platform/resources/resources.h"

namespace nm {

namespace {

// {"mass": kg, "power": kW, "torqueCurve": [[rpm, Nm], ...], "maxRPM", "minRPM", "gears": [...],
//  "finalDrive", "shiftTime": s, "dragArea": m², "grip", "drivetrain": "FWD"|"RWD"|"AWD", "brakeTorque": Nm,
//  "sounds": {"engine", "gearShift", "skid", "horn", "siren": clips}}
void readVehicle(const content::MemberReader& e, const content::Json& entry, VehicleData& data) {
  const auto found = entry.find("vehicle");
  // A car without this member is no error: nothing is logged and the default vehicle stays.
  if (found == entry.end()) return;
  const std::string where = e.name("vehicle");
  if (!found->is_object()) {
    logError(where + ": expected an object; the car keeps the default vehicle");
    return;
  }
  const content::Json& object = *found;
  const content::MemberReader v(object, where);
  v.read("mass", data.mass);
  v.read("power", data.power);
  v.read("maxRPM", data.maxRPM);
  v.read("minRPM", data.minRPM);
  v.read("finalDrive", data.finalDrive);
  v.read("shiftTime", data.shiftTime);
  v.read("dragArea", data.dragArea);
  v.read("grip", data.grip);
  v.read("brakeTorque", data.brakeTorque);
  // Starting from the default's own name lets an absent member pass through the same conversion
  // below and come out as the same mode.
  std::string drivetrain(drivetrainModeName(data.drivetrain));
  v.read("drivetrain", drivetrain);
  if (!drivetrainModeFromName(drivetrain, data.drivetrain)) logError(v.name("drivetrain") + ": not FWD, RWD or AWD");
  if (const auto found = object.find("sounds"); found != object.end()) {
    const content::MemberReader sounds(*found, v.name("sounds"));
    if (found->is_object()) {
      sounds.read("engine", data.sounds.engine);
      sounds.read("gearShift", data.sounds.gearShift);
      sounds.read("skid", data.sounds.skid);
      sounds.read("horn", data.sounds.horn);
      sounds.read("siren", data.sounds.siren);
    } else {
      logError(v.name("sounds") + ": expected an object; the car is silent");
    }
  }
  if (const auto gears = object.find("gears"); gears != object.end()) {
    std::vector<float> ratios;
    // The list is taken whole or not at all. Unusable elements are left out here, which makes the
    // sizes differ below: [3.2, 0, 1.1] gives two ratios for three elements, so the default gears
    // stay.
    for (const auto& g : *gears) {
      if (g.is_number() && g.get<float>() > 0) ratios.push_back(g.get<float>());
    }
    // The array test is needed as well, because iterating a JSON object yields its values, and
    // {"a": 3.5} would pass the other two tests.
    if (gears->is_array() && !ratios.empty() && ratios.size() == gears->size()) {
      data.gearRatios = ratios;
    } else {
      logError(v.name("gears") + ": expected positive numbers; the car keeps the default gears");
    }
  }
  if (const auto curve = object.find("torqueCurve"); curve != object.end()) {
    std::vector<DV_CarController::TorquePoint> points;
    bool good = curve->is_array();
    // Anything but an array is replaced by an empty one, so the loop doesn't run and good stays
    // false.
    for (const auto& p : good ? *curve : content::Json::array()) {
      // Each rpm must be strictly above the one before, and torque may not be negative. In [[1000,
      // 200], [1000, 250]] the second pair fails, since 1000 is not greater than 1000, and the
      // whole curve is refused.
      const bool pair = p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number() &&
                        p[1].get<float>() >= 0 && (points.empty() || p[0].get<float>() > points.back().rpm);
      if (!pair) {
        good = false;
        break;
      }
      points.push_back({p[0].get<float>(), p[1].get<float>()});
    }
    // An empty array leaves good true, so it has to be refused separately.
    if (good && !points.empty()) {
      data.torqueCurve = std::move(points);
    } else {
      logError(v.name("torqueCurve") + ": expected [rpm, Nm] pairs by rising rpm; the car keeps a flat curve");
    }
  }
}

KB_PlayerCars readPlayerCars(const content::Json& object, std::string_view source) {
  KB_PlayerCars catalogue;
  const content::MemberReader r(object, std::string(source));
  r.read("bombedVehicleForBombMode", catalogue.bombedVehicleForBombMode);
  const content::Json* cars = r.array("cars");
  if (!cars) return catalogue;
  for (std::size_t i = 0; i < cars->size(); ++i) {
    const std::string where = content::elementName(r, "cars", i);
    // Added before the element is checked, so position i in the file is position i in cars even
    // for a bad entry; resolveModels relies on this. The reference holds only until the next
    // emplace_back, which may move the entries.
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
    e.read("price", car.price, 0, 10'000'000);
    e.read("exp", car.exp);
    readVehicle(e, entry, car.vehicle);
  }
  return catalogue;
}

// The asset handles of a catalogue read before, resolved in the current engine.
void resolveModels(const content::Json& object, std::string_view source, KB_PlayerCars& catalogue) {
  const content::MemberReader r(object, std::string(source));
  r.read("bombedVehicleForBombMode", catalogue.bombedVehicleForBombMode);
  const content::Json& cars = *object.find("cars");
  for (std::size_t i = 0; i < catalogue.cars.size(); ++i) {
    // The elements can be read as objects without a check: a non-object entry logs an error, and a
    // text that logged one is not kept.
    content::MemberReader(cars[i], content::elementName(r, "cars", i)).read("model", catalogue.cars[i].playerCar);
  }
}

// Every engine reads the catalogue, and parsing and reading it cost more than the rest of a menu's start:
// a text read without a problem is kept with what was read from it, and a later engine only resolves the
// models in its own assets. A text with problems is read afresh each time, so each engine logs them.
KB_PlayerCars loadCatalogue() {
  struct Read {
    std::string text;
    content::Json object;
    KB_PlayerCars catalogue;  // without its handles
  };
  // One text at most is remembered, for all engines in the process.
  static std::optional<Read> last;
  const std::string source = std::string(KB_PlayerCars::kResourcePath) + ".json";
  const Asset asset = Resources::load(KB_PlayerCars::kResourcePath);
  if (!asset.text) {
    // Called only for its log message; its result is dropped and the catalogue stays empty.
    content::loadObject(KB_PlayerCars::kResourcePath);  // logs why
    return {};
  }
  // The whole text is compared, so a changed file is read anew.
  if (last && last->text == asset.text->text) {
    // A copy, because content code may change an engine's catalogue after the load and the shared
    // one must stay as read.
    KB_PlayerCars catalogue = last->catalogue;
    resolveModels(last->object, source, catalogue);
    return catalogue;
  }
  // Forgotten before the new read, so a text that turns out to have problems leaves nothing
  // behind.
  last.reset();
  // Must be created before the parse, so that it counts the lines logged by both the parse and the
  // read.
  const LogLineCount problems;
  auto object = content::parseObject(asset.text->text, source);
  if (!object) return {};
  KB_PlayerCars catalogue = readPlayerCars(*object, source);
  if (problems.lines == 0) {
    KB_PlayerCars kept = catalogue;
    // These handles were resolved in the current engine's assets and would mean nothing to a later
    // one. Only the kept copy loses them; the caller gets the catalogue with its models.
    kept.bombedVehicleForBombMode.reset();
    for (Cars& car : kept.cars) car.playerCar.reset();
    last = Read{asset.text->text, std::move(*object), std::move(kept)};
  }
  return catalogue;
}

}  // namespace

KB_PlayerCars& KB_PlayerCars::instance() { return content::contentOf<KB_PlayerCars>(Engine::current(), loadCatalogue); }

// Text that cannot be parsed gives an empty catalogue.
KB_PlayerCars KB_PlayerCars::fromJson(std::string_view text, std::string_view source) {
  const auto object = content::parseObject(text, source);
  return object ? readPlayerCars(*object, source) : KB_PlayerCars{};
}

}  // namespace nm
