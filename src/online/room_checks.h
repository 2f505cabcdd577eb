#pragma once
// What a phone checks before it acts on the room's race set-up or dresses the other player's car. Another
// phone wrote these values, so each may be of the wrong kind or out of range; a check gives empty when the
// value is sound, else one line saying what is wrong.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/net_client.h"

namespace nm {

// Race scenes a room may name: the menu's multiplayer selection loads one of these build numbers.
inline constexpr int kFirstRoomScene = 1;
inline constexpr int kLastRoomScene = 9;

// The room's "Scene": a whole number of a race scene, stored in `scene` when sound.
std::string sceneFault(const net::RoomInfo& room, int& scene);

// The room's "RaceSeed": the generator's seed for the race on both phones, so that they race the same
// traffic and each race can be driven again. Any whole number serves; a room without one leaves `seed`
// empty, and each phone seeds its own.
inline constexpr std::string_view kRaceSeedKey = "RaceSeed";
std::string raceSeedFault(const net::RoomInfo& room, std::optional<std::uint32_t>& seed);

// The other player's car choice and look: a catalogue car, a finite colour, a catalogue wheel, a sticker
// that is not negative. A property that is absent is not a fault: the car keeps its stock look.
std::string carFault(const net::PropertyTable& properties);

}  // namespace nm
