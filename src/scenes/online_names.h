#pragma once
// The online parts of the scenes: the lobby's button and label names in the menu scene, and the builder
// of a race scene's online part.

#include <string_view>

namespace nm {
class Engine;
class KB_GamePlayHandler;
}  // namespace nm

namespace nm::buttons {

inline constexpr std::string_view kOnline = "OnlineButton";  // on the main panel: shows or hides the lobby
inline constexpr std::string_view kSignIn = "SignInButton";
inline constexpr std::string_view kSetUserInfo = "SetUserInfoButton";
inline constexpr std::string_view kMatch = "MatchButton";
inline constexpr std::string_view kExitRoom = "ExitRoomButton";

}  // namespace nm::buttons

namespace nm::scenes {

inline constexpr const char* kLobbyPanel = "LobbyPanel";
inline constexpr const char* kLobbyName = "Lobby";  // carries ZefroMenuManager
inline constexpr const char* kPlayServicesName = "PlayServices";
inline constexpr const char* kInfoTextName = "LobbyInfoText";
inline constexpr const char* kEnemyPlayerTextName = "EnemyPlayerText";
inline constexpr const char* kEnemyReadyTextName = "EnemyReadyText";
inline constexpr const char* kMyPlayerNameTextName = "MyPlayerNameText";
inline constexpr const char* kEnemyAvatarName = "EnemyAvatar";
inline constexpr const char* kOnlineRaceName = "OnlineRace";

// Adds the race's online part when the engine's online system is in a room (race_online.cpp).
void buildOnlineRace(Engine& engine, KB_GamePlayHandler& controller);

}  // namespace nm::scenes
