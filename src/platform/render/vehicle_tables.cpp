/*
 * Turns the JSON shape tables into body profiles and rim styles. Both public readers parse the
 * text without exceptions, then pass each entry to a helper that starts from a default-built
 * struct and fills in fields from the keys it finds. A path string grows on the way, from source
 * to table to entry to field, so that a log line points at the value it complains about.
 */
#include "platform/render/vehicle_tables.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace nm {
namespace {

using Json = nlohmann::json;

// An absent key is no error and leaves out as it was; a wrong value does the same after a log
// line. Zero passes, -0.1 does not.
void number(const Json& entry, const char* key, float& out, const std::string& where) {
  const auto found = entry.find(key);
  if (found == entry.end()) return;
  if (found->is_number() && found->get<float>() >= 0) {
    out = found->get<float>();
  } else {
    logError(where + "." + key + ": expected a number of at least 0; the default is kept");
  }
}

// Enum is deduced from both out and parse, so pairing a field with another shape's parser does not
// compile.
template <class Enum>
void shapeName(const Json& entry, const char* key, Enum& out, bool (*parse)(std::string_view, Enum&), const std::string& where) {
  const auto found = entry.find(key);
  if (found == entry.end()) return;
  // The string test has to come first, since get<std::string>() throws on another type. The
  // temporary string lives until the condition is evaluated, so the view passed to parse stays
  // valid during the call.
  if (!found->is_string() || !parse(found->get<std::string>(), out)) {
    logError(where + "." + key + ": not a known shape; the default is kept");
  }
}

BodyProfile readProfile(const Json& entry, const std::string& where) {
  BodyProfile p;
  // Pairs a JSON key with the member it fills, so that one loop reads them all. A new float
  // measure can be set from a table only once it has a row here.
  static constexpr std::pair<const char*, float BodyProfile::*> kNumbers[] = {
      {"length", &BodyProfile::length},         {"width", &BodyProfile::width},
      {"height", &BodyProfile::height},         {"rideHeight", &BodyProfile::rideHeight},
      {"wheelbase", &BodyProfile::wheelbase},   {"track", &BodyProfile::track},
      {"wheelRadius", &BodyProfile::wheelRadius}, {"noseHeight", &BodyProfile::noseHeight},
      {"bonnetEnd", &BodyProfile::bonnetEnd},   {"bonnetHeight", &BodyProfile::bonnetHeight},
      {"roofStart", &BodyProfile::roofStart},   {"roofEnd", &BodyProfile::roofEnd},
      {"deckStart", &BodyProfile::deckStart},   {"deckHeight", &BodyProfile::deckHeight},
      {"tailHeight", &BodyProfile::tailHeight}, {"roofWidth", &BodyProfile::roofWidth},
      {"cargoFrom", &BodyProfile::cargoFrom},   {"cargoTo", &BodyProfile::cargoTo},
      {"cargoHeight", &BodyProfile::cargoHeight}};
  for (const auto& [key, member] : kNumbers) number(entry, key, p.*member, where);
  shapeName(entry, "spoiler", p.spoiler, parseSpoiler, where);
  shapeName(entry, "headLamps", p.headLamps, parseHeadLamps, where);
  shapeName(entry, "tailLamps", p.tailLamps, parseTailLamps, where);
  return p;
}

RimStyle readRim(const Json& entry, const std::string& where) {
  RimStyle rim;
  if (!entry.is_object()) {
    logError(where + ": expected an object; the default rim is kept");
    return rim;
  }
  if (const auto spokes = entry.find("spokes"); spokes != entry.end()) {
    // is_number_integer() refuses 5.0 as well as "5": the count must be written without a
    // fraction. 1 and 24 themselves pass.
    if (spokes->is_number_integer() && spokes->get<int>() >= 1 && spokes->get<int>() <= 24) {
      rim.spokes = spokes->get<int>();
    } else {
      logError(where + ".spokes: expected a whole number from 1 to 24; the default is kept");
    }
  }
  shapeName(entry, "pattern", rim.pattern, parseRimPattern, where);
  return rim;
}

}  // namespace

std::map<std::string, BodyProfile, std::less<>> readBodyProfiles(std::string_view text, std::string_view tableKey,
                                                                 const std::string& source) {
  std::map<std::string, BodyProfile, std::less<>> profiles;
  // With exceptions off, malformed text gives a discarded value, for which is_object() is false,
  // so it ends in the same error branch as a wrong top-level type.
  const Json json = Json::parse(text, nullptr, false);
  const auto table = json.is_object() ? json.find(tableKey) : json.end();
  if (!json.is_object() || table == json.end() || !table->is_object()) {
    logError(source + ": expected an object with \"" + std::string(tableKey) + "\"; no shape is read");
    return profiles;
  }
  for (const auto& [name, entry] : table->items()) {
    // Source "s", table "cars" and entry "van" give "s: cars.van", to which the field readers add
    // ".length" and the like.
    const std::string where = source + ": " + std::string(tableKey) + "." + name;
    if (!entry.is_object()) {
      logError(where + ": expected an object; it is left out");
      continue;
    }
    profiles.emplace(name, readProfile(entry, where));
  }
  return profiles;
}

RimTable readRimTable(std::string_view text, const std::string& source) {
  RimTable table;
  const Json json = Json::parse(text, nullptr, false);
  if (!json.is_object()) {
    logError(source + ": not a JSON object; every rim is the default");
    return table;
  }
  if (const auto stock = json.find("stock"); stock != json.end()) table.stock = readRim(*stock, source + ": stock");
  if (const auto wheels = json.find("wheels"); wheels != json.end() && wheels->is_array()) {
    for (std::size_t i = 0; i < wheels->size(); ++i) {
      // A bad element still pushes a rim, which keeps positions equal to wheel indices: if element
      // 1 is not an object it becomes the default rim, and element 2 stays at index 2.
      table.wheels.push_back(readRim((*wheels)[i], source + ": wheels[" + std::to_string(i) + "]"));
    }
  }
  return table;
}

}  // namespace nm
