#pragma once
// What a phone checks before it acts on the room's race set-up or dresses the other player's car. Another
// phone wrote these values, so each may be of the wrong kind or out of range; a check gives empty when the
// value is sound, else one line saying what is wrong.

#include <string>

#include "platform/net/net_client.h"

namespace nm {

// Race scenes a room may name: the menu's multiplayer selection loads one of these build numbers.
inline constexpr int kFirstRoomScene = 1;
inline constexpr int kLastRoomScene = 9;

// The room's "Scene": a whole number of a race scene, stored in `scene` when sound.
std::string sceneFault(const net::RoomInfo& room, int& scene);

// The other player's car choice and look: a catalogue car, a finite colour, a catalogue wheel, a sticker
// that is not negative. A property that is absent is not a fault: the car keeps its stock look.
std::string carFault(const net::PropertyTable& properties);

}  // namespace nm
