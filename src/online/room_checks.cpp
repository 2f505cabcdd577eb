/*
 * Judges values written by another phone and answers with an empty string or a sentence naming the
 * fault. The room checks also hand back the parsed value, while the car check only reads the
 * property table and compares it with the local catalogues.
 */
#include "online/room_checks.h"

#include <charconv>
#include <cmath>

#include "foundation/network_keys.h"
#include "platform/framework/player_cars.h"
#include "platform/framework/wheel_catalogue.h"

namespace nm {
namespace {

// The property's value when present and of kind T; `fault` says so when it is present with another kind.
template <class T>
const T* property(const net::PropertyTable& table, std::string_view key, std::string& fault) {
  // Absent and null values give nullptr and leave `fault` alone; a wrong kind also gives nullptr
  // but fills it. A null result therefore does not mean sound until `fault` has been looked at.
  const auto found = table.find(key);
  if (found == table.end() || found->second.isNull()) return nullptr;
  const T* value = found->second.template get<T>();
  if (!value) fault = "the other player's " + std::string(key) + " is a " + std::string(toString(found->second.kind()));
  return value;
}

bool inCatalogue(const std::string& carName) {
  for (const Cars& entry : KB_PlayerCars::instance().cars) {
    if (const GameObject* car = entry.playerCar.get(); car && car->name() == carName) return true;
  }
  return false;
}

}  // namespace

std::string sceneFault(const net::RoomInfo& room, int& scene) {
  const auto found = room.customProperties.find(netkeys::kScene);
  if (found == room.customProperties.end()) return "the room names no race scene";
  // The creator's value as text, parsed in decimal: an integer or its text both serve.
  const std::string text = found->second.toText();
  int parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // from_chars stops at the first character it cannot use, so the end test refuses "3x"; "12"
  // parses whole but fails the range. `scene` keeps its old value on a fault.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || parsed < kFirstRoomScene ||
      parsed > kLastRoomScene) {
    return "the room's race scene is not " + std::to_string(kFirstRoomScene) + " to " + std::to_string(kLastRoomScene);
  }
  scene = parsed;
  return {};
}

std::string raceSeedFault(const net::RoomInfo& room, std::optional<std::uint32_t>& seed) {
  // Cleared first, so a seed from an earlier room cannot survive an absent or faulty one.
  seed.reset();
  const auto found = room.customProperties.find(kRaceSeedKey);
  if (found == room.customProperties.end() || found->second.isNull()) return {};
  const auto* value = found->second.get<std::int32_t>();
  if (!value) return "the room's race seed is a " + std::string(toString(found->second.kind()));
  // The cast wraps modulo 2^32, so negative numbers serve too: -1 becomes 4294967295.
  seed = static_cast<std::uint32_t>(*value);
  return {};
}

std::string carFault(const net::PropertyTable& properties) {
  // The checks do not return early: with several faults, the last one found is reported.
  std::string fault;
  if (const auto* car = property<std::string>(properties, netkeys::kSelectedCar, fault); car && !inCatalogue(*car)) {
    fault = "the other player's car is not in the catalogue";
  }
  if (const auto* color = property<net::NetVector3>(properties, netkeys::kBodyColor, fault);
      color && !(std::isfinite(color->x) && std::isfinite(color->y) && std::isfinite(color->z))) {
    fault = "the other player's body colour is not finite";
  }
  const auto& wheels = WheelCatalogue::instance().wheels;
  // With four wheels, 0 to 3 pass and 4 fails; an empty catalogue refuses every index.
  if (const auto* wheel = property<std::int32_t>(properties, netkeys::kSelectedWheel, fault);
      wheel && (*wheel < 0 || *wheel >= static_cast<std::int32_t>(wheels.size()))) {
    fault = "the other player's wheel is not in the wheel catalogue";
  }
  if (const auto* sticker = property<std::int32_t>(properties, netkeys::kSelectedSticker, fault); sticker && *sticker < 0) {
    fault = "the other player's sticker is negative";
  }
  return fault;
}

}  // namespace nm
