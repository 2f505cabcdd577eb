/*
 * Moves two phones from matchmaking to a race through client callbacks and a per-frame countdown.
 * A failed random join creates a room; the phone already inside reacts to the second player's
 * arrival by scheduling the start call, which sets the countdown flag through the lobby view's
 * handler. At zero, update checks the room's properties, seeds the generator, selects the scene
 * and publishes the car choice. The waiting time and flags carry the room's state between
 * callbacks and update, and userInfo collects the local player's properties, sent whole each time.
 */
#include "online/zefro_menu_manager.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "foundation/localization.h"
#include "foundation/network_keys.h"
#include "foundation/prefs_keys.h"
#include "foundation/stored_value_codec.h"
#include "menu/kb_main_menu_handler.h"
#include "online/online_system.h"
#include "online/play_services_system.h"
#include "online/room_checks.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/framework/game_settings.h"
#include "platform/framework/player_cars.h"
#include "platform/render/png_codec.h"
#include "platform/render/sprite.h"
#include "platform/settings/prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vehicle/dv_car_controller.h"

namespace nm {
namespace {

constexpr float kMatchStartTextDelay = 2;
// Counted from the other player's arrival, so it must stay below kStartWaitSeconds: at 5 against 8
// seconds the call has 3 seconds to arrive before lookAgainIfStuck gives the room up.
constexpr float kStartTimeDelay = 5;
constexpr int kRoomNameLimit = 99999;

void setText(const Handle<Text>& label, std::string text) {
  if (Text* shown = label.get()) shown->setText(std::move(text));
}

std::string key(std::string_view k) { return std::string(k); }
std::int32_t anySeed() { return Random::range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()); }

// The countdown's line for whole seconds left.
std::string startsIn(int seconds) { return formatText(localized("MatchCountdownFormat", "{0}"), {std::to_string(seconds)}); }

}  // namespace

void ZefroMenuManager::onEnable() {
  const bool first = !started_;
  started_ = true;
  // The label's colour is taken once, because showOpponent later overwrites it and a second enable
  // could then store the ready colour as the waiting one.
  if (first) {
    if (Text* ready = enemyReadyText.get()) enemyReadyFirstColor = ready->color();
  }
  OnlineSystem* online = OnlineSystem::of(engine());
  if (!online) return;
  net::NetClient& client = online->client();
  client.addCallbackTarget(*this);
  if (!view_.attached()) client.attachView(view_);
  // The handler captures this component, so onDisable has to detach the view again.
  view_.setRpcHandler(key(netkeys::kStartTimer), [this](const std::vector<net::NetValue>&, const net::RpcInfo&) {
    StartTimer();
  });
  listening_ = true;
  if (!first) return;
  // The menu may be loaded again after a race: the connection is still up then.
  if (client.isConnected()) {
    // A connection that is already up brings no new callback, so its set-up is run by hand.
    onConnectedToService();
  } else {
    client.connect(online->settings(), key(netkeys::kGameVersion));
  }
}

void ZefroMenuManager::onDisable() {
  // Set only after onEnable registered with a client, so an offline engine has nothing to undo
  // here.
  if (!listening_) return;
  listening_ = false;
  if (OnlineSystem* online = OnlineSystem::of(engine())) {
    online->client().removeCallbackTarget(*this);
    online->client().detachView(view_);
  }
}

void ZefroMenuManager::onConnectedToService() {
  OnlineSystem* online = OnlineSystem::of(engine());
  const PlayServicesSystem* services = playServicesSystem.get();
  online->client().setNickName(services && services->userName ? *services->userName : std::string());
  online->client().setAutoSyncScene(true);
}

void ZefroMenuManager::SetUserInfo() {
  OnlineSystem* online = OnlineSystem::of(engine());
  const PlayServicesSystem* services = playServicesSystem.get();
  // Unset values travel as removals, so the other phone sees the property as missing.
  userInfo[key(netkeys::kName)] =
      services && services->userName ? net::NetValue(*services->userName) : net::NetValue();
  userInfo[key(netkeys::kPlayerTexture)] =
      services && services->playerTextureByte ? net::NetValue(*services->playerTextureByte) : net::NetValue();
  if (online) online->client().setLocalPlayerCustomProperties(userInfo);
  logInfo("User info set");
}

void ZefroMenuManager::MatchWithUser() {
  PlayServicesSystem* services = playServicesSystem.get();
  // A signed-out player only gets the sign-in started; matchmaking needs another call once it has
  // succeeded.
  if (!services || !services->isUserAuth) {
    if (services) services->ForceSignIn();
    return;
  }
  OnlineSystem* online = OnlineSystem::of(engine());
  if (online && online->client().isConnected()) online->client().joinRandomRoom();
}

void ZefroMenuManager::onJoinRandomFailed(std::int32_t, std::string_view) {
  net::RoomOptions options{.maxPlayers = 2, .isVisible = true, .isOpen = true, .customRoomProperties = {}};
  // sceneFault accepts 1 to 9 on both phones, so these bounds and the limits in room_checks.h must
  // change together.
  roomProps[key(netkeys::kScene)] = std::int32_t{Random::range(1, 10)};
  // Stored as a 32-bit integer because raceSeedFault refuses any other kind.
  roomProps[key(kRaceSeedKey)] = anySeed();
  options.customRoomProperties = roomProps;
  const std::string roomName = std::to_string(Random::range(0, kRoomNameLimit));
  OnlineSystem::of(engine())->client().createRoom(roomName, std::move(options));
}

void ZefroMenuManager::onCreatedRoom() {
  const net::NetClient& client = OnlineSystem::of(engine())->client();
  logInfo("Room created: " + (client.room() ? client.room()->name : std::string()));
  setText(myPlayerNameText, nameOf(client.localPlayer().customProperties, client.localPlayer().playerNumber));
}

void ZefroMenuManager::onJoinedRoom() {
  waited_ = 0;
  // A start call belongs to one room; left set from the last one, it would switch off
  // lookAgainIfStuck here.
  startCalled_ = false;
  const net::NetClient& client = OnlineSystem::of(engine())->client();
  logInfo("Joined room " + (client.room() ? client.room()->name : std::string()));
  // The creator's own name was set in onCreatedRoom and its opponent comes through
  // onPlayerEnteredRoom; only the joiner fills both labels from the player list.
  if (client.isMasterClient()) return;
  for (const net::NetPlayer& player : client.playerList()) {
    if (player.isLocal) {
      setText(myPlayerNameText, nameOf(client.localPlayer().customProperties, player.playerNumber));
    } else {
      showOpponent(player);
    }
  }
}

void ZefroMenuManager::onPlayerEnteredRoom(const net::NetPlayer& player) {
  waited_ = 0;
  showOpponent(player);
  invoke("MatchStartText", kMatchStartTextDelay);
  invoke("StartTime", kStartTimeDelay);
}

void ZefroMenuManager::showOpponent(const net::NetPlayer& player) {
  connectedPlayerName = nameOf(player.customProperties, player.playerNumber);
  // Emptied first, so an opponent with no picture, or one of the wrong kind, does not inherit the
  // previous opponent's.
  connectedPlayerImageByte.reset();
  if (const auto found = player.customProperties.find(netkeys::kPlayerTexture); found != player.customProperties.end()) {
    if (const auto* bytes = found->second.get<net::Bytes>()) connectedPlayerImageByte = *bytes;
  }
  setText(enemyPlayerText, connectedPlayerName);
  if (Text* ready = enemyReadyText.get()) {
    ready->setText(localized("ReadyText"));
    ready->setColor(enemyReadyColor);
  }
  setReadyColor(enemyReadyColor);
  if (Image* avatar = enemyAvatar.get()) avatar->gameObject().setActive(true);
  setText(infoText, localized("PlayerFoundText"));
  showAvatar();
}

void ZefroMenuManager::showAvatar() {
  Image* avatar = enemyAvatar.get();
  if (!avatar) return;
  if (!connectedPlayerImageByte) {
    avatar->setSprite(nullptr);
    return;
  }
  // The bytes come from the other phone, so a failed decode is an ordinary outcome: the lobby goes
  // on without a picture.
  PngResult decoded = decodePng(*connectedPlayerImageByte);
  if (!decoded) {
    logWarning("lobby: the other player's picture is not a PNG (" + decoded.error() + "); none is shown");
    avatar->setSprite(nullptr);
    return;
  }
  // The sprite shares ownership of the texture, which keeps it alive after this method returns.
  auto picture = std::make_shared<const Texture>(std::move(decoded).value());
  avatar->setSprite(std::make_shared<const Sprite>(Sprite{.name = connectedPlayerName, .texture = picture}));
}

void ZefroMenuManager::setReadyColor(Color color) {
  for (std::size_t i = 0; i < 2 && i < readyImage.size(); ++i) {
    if (GameObject* shown = readyImage[i].get()) {
      if (auto* picture = shown->getComponent<Image>()) picture->setColor(color);
    }
  }
}

void ZefroMenuManager::MatchStartText() { setText(infoText, localized("MatchStartText")); }

void ZefroMenuManager::StartTime() {
  // The countdown is not started directly here: the call reaches this phone too, and the handler
  // set in onEnable runs StartTimer on both.
  if (!view_.rpc(netkeys::kStartTimer, net::RpcTarget::AllKept)) {
    logWarning("lobby: the start call was not sent: this phone is no longer in a room");
  }
}

void ZefroMenuManager::StartTimer() {
  // Two flags, because they end at different times: isTimerStart is cleared when the countdown
  // reaches zero, while startCalled_ holds until the next room is joined and keeps the waiting
  // limit off.
  isTimerStart = true;
  startCalled_ = true;
}

// The remaining player is alone again and gets the full kAloneSeconds from this moment.
void ZefroMenuManager::onPlayerLeftRoom(const net::NetPlayer&) { waited_ = 0; }

void ZefroMenuManager::lookAgainIfStuck(net::NetClient& client) {
  if (startCalled_) return;
  waited_ += engine().deltaTime();
  const bool alone = client.playerList().size() < 2;
  // Alone, the phone leaves at 5 seconds. If a player arrives at 4.9, waited_ goes back to 0 and
  // the limit becomes 8.
  if (waited_ < (alone ? kAloneSeconds : kStartWaitSeconds)) return;
  logInfo(alone ? "lobby: nobody came; looking for another room" : "lobby: the match did not start; looking for another room");
  // Set before leaving, because onLeftRoom reads it to tell this departure from one the player
  // asked for.
  lookAgain_ = true;
  client.leaveRoom();
}

void ZefroMenuManager::update() {
  OnlineSystem* online = OnlineSystem::of(engine());
  if (!online || !online->client().inRoom()) return;
  lookAgainIfStuck(online->client());
  // Asked again because lookAgainIfStuck may just have left the room, and the code below
  // dereferences room().
  if (!online->client().inRoom() || !isTimerStart) return;
  startTimer -= engine().deltaTime();
  // Truncation goes towards zero: 2.98 shows 2, and a last step to -0.01 shows 0 where rounding
  // down would show -1.
  setText(infoText, startsIn(static_cast<int>(std::trunc(startTimer))));
  if (startTimer > 0) return;

  // Cleared before anything else, so that neither a fault nor the scene selection is repeated on
  // the next frame.
  isTimerStart = false;
  int sceneIndex = 0;
  std::optional<std::uint32_t> seed;
  std::string fault = sceneFault(*online->client().room(), sceneIndex);
  if (fault.empty()) fault = raceSeedFault(*online->client().room(), seed);
  if (!fault.empty()) {
    online->abandonRoom(fault);
    return;
  }
  // Seeded before the scene is selected, so that random draws from the selection onwards follow
  // the room's seed.
  online->seedRoomRace(seed ? *seed : static_cast<std::uint32_t>(anySeed()));
  if (KB_MainMenuHandler* menu = mainMenuHandler.get()) {
    menu->SelectModeMulti(sceneIndex);
  } else {
    logError("lobby: no main menu to start the race");
  }
  publishCarChoice();
}

void ZefroMenuManager::publishCarChoice() {
  const auto& cars = KB_PlayerCars::instance().cars;
  const int selected = Prefs::getInt(keys::kSelectedPlayerCarIndex);
  std::string selectedName;
  // A stored index outside the catalogue leaves the name empty instead of reading past the list.
  if (selected >= 0 && selected < static_cast<int>(cars.size())) {
    if (const GameObject* car = cars[static_cast<std::size_t>(selected)].playerCar.get()) selectedName = car->name();
  }
  userInfo[key(netkeys::kSelectedCar)] = selectedName;

  // The look is stored under the name of the car on show in the menu, which is looked up
  // separately from the catalogue choice above: the current car first, else the created car at
  // carIndex.
  std::string shown;
  if (const KB_MainMenuHandler* menu = mainMenuHandler.get()) {
    if (const DV_CarController* current = menu->currentCar.get()) {
      shown = current->gameObject().name();
    } else if (menu->carIndex >= 0 && menu->carIndex < static_cast<int>(menu->createdCars.size()) &&
               menu->createdCars[static_cast<std::size_t>(menu->carIndex)]) {
      shown = menu->createdCars[static_cast<std::size_t>(menu->carIndex)]->name();
    }
  }
  const Color body = StoredValueCodec::GetColor(keys::bodyColorKey(shown), GameSettings::instance()._defaultBodyColor);
  // Red, green and blue travel as x, y and z; alpha is not sent.
  userInfo[key(netkeys::kBodyColor)] = net::NetVector3{body.r, body.g, body.b};
  // The wheel and sticker must go out as 32-bit integers, the only kind carFault accepts for them.
  userInfo[key(netkeys::kSelectedWheel)] = std::int32_t{Prefs::getInt(keys::selectedWheelKey(shown))};
  userInfo[key(netkeys::kSelectedSticker)] = std::int32_t{Prefs::getInt(keys::selectedStickerKey(shown))};
  OnlineSystem::of(engine())->client().setLocalPlayerCustomProperties(userInfo);
}

void ZefroMenuManager::ExitFromRoom() {
  if (OnlineSystem* online = OnlineSystem::of(engine())) online->client().leaveRoom(true);
}

void ZefroMenuManager::onLeftRoom() {
  setText(enemyPlayerText, "");
  if (Text* ready = enemyReadyText.get()) {
    ready->setText(localized("WaitingText"));
    ready->setColor(enemyReadyFirstColor);
  }
  setReadyColor(enemyReadyFirstColor);
  if (Image* avatar = enemyAvatar.get()) {
    avatar->setSprite(nullptr);
    avatar->gameObject().setActive(false);
  }
  setText(infoText, localized("WaitingPlayerText"));
  setText(myPlayerNameText, "");
  // Taken out by the service (a room that did not start), or left to look again: back to matchmaking.
  const net::NetClient& client = OnlineSystem::of(engine())->client();
  // A requested departure without lookAgain_, such as after abandonRoom, ends here and starts no
  // new search.
  if (lookAgain_ || !client.leftOnRequest()) MatchWithUser();
  // Cleared after the test, so that a later exit by the player is not taken for another search.
  lookAgain_ = false;
}

std::string ZefroMenuManager::nameOf(const net::PropertyTable& properties, std::int32_t playerNumber) {
  // A missing, null or non-text name falls back to the player number: with the default format,
  // player 2 is shown as "2". An empty text is returned as it is.
  const auto found = properties.find(netkeys::kName);
  if (found != properties.end()) {
    if (const auto* name = found->second.get<std::string>()) return *name;
  }
  return formatText(localized("PlayerNameFormat", "{0}"), {std::to_string(playerNumber)});
}

bool ZefroMenuManager::callOperation(std::string_view name, const OperationArg&) {
  using Operation = void (ZefroMenuManager::*)();
  static constexpr std::pair<std::string_view, Operation> kOperations[] = {
      {"SetUserInfo", &ZefroMenuManager::SetUserInfo},     {"MatchWithUser", &ZefroMenuManager::MatchWithUser},
      {"ExitFromRoom", &ZefroMenuManager::ExitFromRoom},   {"MatchStartText", &ZefroMenuManager::MatchStartText},
      {"StartTime", &ZefroMenuManager::StartTime},         {"StartTimer", &ZefroMenuManager::StartTimer},
  };
  // Names must match exactly, and an unknown one gives false; a new operation needs its entry in
  // the table above.
  for (const auto& [operation, call] : kOperations) {
    if (operation == name) {
      (this->*call)();
      return true;
    }
  }
  return false;
}

}  // namespace nm
