#pragma once
// Every name that crosses to the other phone of an online match, in one place beside the stored keys:
// the game version, the room and player properties, and the remote calls.

#include <string_view>

namespace nm::netkeys {

// Only clients of the same version meet.
inline constexpr std::string_view kGameVersion = "v1";

// Room property: the race scene's build number, 1 to 9, chosen by the room's creator.
inline constexpr std::string_view kScene = "Scene";

// Player properties.
inline constexpr std::string_view kName = "Name";
inline constexpr std::string_view kPlayerTexture = "PlayerTexture";  // PNG bytes
inline constexpr std::string_view kSelectedCar = "SelectedCar";      // catalogue car object name
inline constexpr std::string_view kBodyColor = "BodyColor";          // red, green, blue
inline constexpr std::string_view kSelectedWheel = "SelectedWheel";
inline constexpr std::string_view kSelectedSticker = "SelectedSticker";
inline constexpr std::string_view kRaceOver = "RaceOver";  // that player's race is over

// Remote calls.
inline constexpr std::string_view kStartTimer = "StartTimer";
inline constexpr std::string_view kSetName = "SetName";

}  // namespace nm::netkeys
