/*
 * Builds the online lobby: a panel that the online button opens and closes, and the two components
 * behind it, one for the player's account and one for matching and the room. The components sit on
 * objects of their own and are given the panel's labels and pictures, while the panel's buttons
 * call back into them by operation name. The main panel should be built first, so that the lobby
 * can hang under it.
 */
#include <utility>

#include "foundation/localization.h"
#include "online/play_services_system.h"
#include "online/zefro_menu_manager.h"
#include "scenes/menu_kit.h"
#include "scenes/online_names.h"

namespace nm::scenes {

namespace {

constexpr Color kWaitingColor{0.6f, 0.6f, 0.6f, 1};
constexpr Color kReadyColor{0.2f, 0.9f, 0.3f, 1};

}  // namespace

void buildLobby(Menu& m) {
  Engine& e = m.engine;
  // Without a main panel, the lobby and its button fall back to the canvas.
  GameObject* main = m.handler.mainMenu.get();
  GameObject& lobby = panel(e, {.name = kLobbyPanel, .parent = main ? main : &m.ui, .at = {0, 100}, .active = false});
  const Handle<GameObject> shown(lobby);
  // The action holds a handle and asks it at each press, so a press after the panel is gone does
  // nothing.
  button(e, {.name = name(buttons::kOnline), .parent = main ? main : &m.ui, .at = {0, -420}, .caption = "OnlineText"}).addAction([shown] {
    if (GameObject* made = shown.get()) made->setActive(!made->activeSelf());
  });

  // The lobby's components live beside the panels, not in them: they connect when the menu starts and
  // hear the room whether or not the panel is shown.
  auto& services = e.createObject(kPlayServicesName).addComponent<PlayServicesSystem>();
  services.userNameText = &label(e, {.name = "UserNameText", .parent = &lobby, .at = {-500, 300}}, "");
  services.userImage = &image(e, {.name = "UserImage", .parent = &lobby, .at = {-500, 150}, .active = false});

  // Made after the services object, because it is given a reference to it.
  auto& manager = e.createObject(kLobbyName).addComponent<ZefroMenuManager>();
  manager.playServicesSystem = services;
  manager.mainMenuHandler = m.handler;
  manager.enemyReadyColor = kReadyColor;
  manager.myPlayerNameText = &label(e, {.name = kMyPlayerNameTextName, .parent = &lobby, .at = {-300, 0}}, "");
  manager.enemyPlayerText = &label(e, {.name = kEnemyPlayerTextName, .parent = &lobby, .at = {300, 0}}, "");
  Text& ready = label(e, {.name = kEnemyReadyTextName, .parent = &lobby, .at = {300, -60}}, localized("WaitingText"));
  ready.setColor(kWaitingColor);
  manager.enemyReadyText = ready;
  // The left light, at 200, becomes index 0 of readyImage and the right one, at 400, index 1, so
  // the order of this list matters.
  for (const auto& [readyName, x] : {std::pair{"ReadyImage0", 200.f}, std::pair{"ReadyImage1", 400.f}}) {
    Image& light = image(e, {.name = readyName, .parent = &lobby, .at = {x, -120}});
    light.setColor(kWaitingColor);
    manager.readyImage.emplace_back(light.gameObject());
  }
  manager.infoText = &label(e, {.name = kInfoTextName, .parent = &lobby, .at = {0, -250}, .size = {900, 60}}, localized("WaitingPlayerText"));
  manager.enemyAvatar = &image(e, {.name = kEnemyAvatarName, .parent = &lobby, .at = {300, 150}, .active = false});

  button(e, {.name = name(buttons::kSignIn), .parent = &lobby, .at = {-500, -350}, .caption = "SignInText"}, services, "SignIn");
  button(e, {.name = name(buttons::kSetUserInfo), .parent = &lobby, .at = {-200, -350}, .caption = "SetUserInfoText"}, manager, "SetUserInfo");
  button(e, {.name = name(buttons::kMatch), .parent = &lobby, .at = {200, -350}, .caption = "MatchText"}, manager, "MatchWithUser");
  button(e, {.name = name(buttons::kExitRoom), .parent = &lobby, .at = {500, -350}, .caption = "ExitRoomText"}, manager, "ExitFromRoom");
}

}  // namespace nm::scenes
