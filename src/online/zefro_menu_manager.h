#pragma once
// The online lobby of the menu scene. It connects to the room service when the menu starts, puts two
// signed-in players into one room of two (joining an open room, or creating one with a random race scene
// when none is free), shows the other player's name, picture and readiness, and after the creator's kept
// "StartTimer" call counts 3 seconds down on both phones; at zero each phone publishes its car's look and
// loads the room's race scene through the menu's multiplayer selection.
//
// A phone does not wait for ever in a room that does not start: alone in it for kAloneSeconds (the service
// stops offering a room soon after it opens), or with another player but no start call after
// kStartWaitSeconds, it leaves and looks again; so it does when the service closes its room.
//
// Every handler runs on the main thread: client callbacks and the remote call come from the online
// system's frame start. Without an online system (an offline engine) the lobby does nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/net/net_callbacks.h"
#include "platform/net/net_view.h"

namespace nm {

class Image;
class KB_MainMenuHandler;
class PlayServicesSystem;
class Text;

class ZefroMenuManager : public Component, private net::NetCallbacks {
public:
  // The lobby's scene view, through which "StartTimer" reaches every phone of the room.
  static constexpr std::int32_t kLobbyViewId = 1;
  static constexpr float kAloneSeconds = 5;
  // The creator's start call comes 5 s after the other player's arrival.
  static constexpr float kStartWaitSeconds = 8;

  // Scene data.
  Handle<PlayServicesSystem> playServicesSystem;
  Handle<Text> enemyPlayerText;
  Handle<Text> enemyReadyText;
  Handle<Text> myPlayerNameText;
  Color enemyReadyColor{0, 1, 0, 1};
  std::vector<Handle<GameObject>> readyImage;  // elements 0 and 1
  Handle<Text> infoText;
  Handle<Image> enemyAvatar;
  Handle<KB_MainMenuHandler> mainMenuHandler;

  net::PropertyTable userInfo;
  std::string connectedPlayerName;
  std::optional<net::Bytes> connectedPlayerImageByte;
  Color enemyReadyFirstColor{};
  bool isTimerStart = false;
  float startTimer = 3.0f;
  net::PropertyTable roomProps;

  void SetUserInfo();
  void MatchWithUser();
  void ExitFromRoom();
  void MatchStartText();
  void StartTime();
  void StartTimer();

  void onEnable() override;
  void onDisable() override;
  void update() override;
  // "SetUserInfo", "MatchWithUser", "ExitFromRoom", "MatchStartText", "StartTime", "StartTimer".
  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  void onConnectedToService() override;
  void onJoinRandomFailed(std::int32_t code, std::string_view message) override;
  void onCreatedRoom() override;
  void onJoinedRoom() override;
  void onPlayerEnteredRoom(const net::NetPlayer& player) override;
  void onPlayerLeftRoom(const net::NetPlayer& player) override;
  void onLeftRoom() override;

  void lookAgainIfStuck(net::NetClient& client);

  void showOpponent(const net::NetPlayer& player);
  void showAvatar();
  void setReadyColor(Color color);
  void publishCarChoice();
  static std::string nameOf(const net::PropertyTable& properties, std::int32_t playerNumber);

  bool started_ = false;  // the first enable has run
  float waited_ = 0;       // seconds in the room since it was joined or a player came or went
  bool startCalled_ = false;  // "StartTimer" arrived in this room
  bool lookAgain_ = false;    // this phone left to look for another room
  bool listening_ = false;
  net::NetView view_{kLobbyViewId};
};

}  // namespace nm
