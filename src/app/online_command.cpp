// nearmiss online: one phone of an online match running the real game, headless and in real time. It opens
// the menu, signs in under --name, publishes the user info, presses the lobby's match button, waits in the
// lobby until the countdown loads the room's race scene, races it with the autopilot to the race's end and
// prints what it saw of the other phone and the results screen. The finished race is kept as a replay and
// uploaded to the leaderboard when one is configured, as play does.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "command_failure.h"
#include "cli_values.h"
#include "cli_words.h"
#include "commands.h"
#include "platform/core/escaped_text.h"
#include "foundation/network_keys.h"
#include "foundation/number_format.h"
#include "foundation/prefs_keys.h"
#include "game_session.h"
#include "online/online_race.h"
#include "online/online_system.h"
#include "online/play_services_system.h"
#include "online/zefro_car_script_manager.h"
#include "online/zefro_menu_manager.h"
#include "platform/autopilot/autopilot.h"
#include "platform/core/log.h"
#include "platform/net/connection_settings.h"
#include "platform/net/enet_transport.h"
#include "platform/settings/installation_settings.h"
#include "platform/settings/prefs.h"
#include "platform/social/profile_folder.h"
#include "platform/social/social_system.h"
#include "platform/ui/text.h"
#include "race/kb_button_slide_animation.h"
#include "race/kb_count_animation.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_player_handler.h"
#include "player.h"
#include "race_finisher.h"
#include "race_keeper.h"
#include "scenes/button_names.h"
#include "scenes/online_names.h"
#include "scenes/scene_reader.h"
#include "score_uploads.h"

namespace nm::app {

namespace {

using namespace nm::net;
using Clock = std::chrono::steady_clock;

struct OnlineOptions {
  std::string server;  // empty: the stored address, else the local service
  std::string name;    // empty: the profile's stored name
  int car = -1;        // -1: the car the showroom opens with
  int distance = 600;  // metres to drive before giving up the race
  double seconds = 60;  // how long to wait in the lobby for a match
  double linger = 60;   // how long a finished phone waits for the other to finish
  double pace = 1;      // game seconds per real second
  bool json = false;
};

constexpr double kSignInSeconds = 10;
// A service on loopback or across the internet answers within a few round trips.
constexpr double kConnectSeconds = 3;
constexpr double kMaxRaceSeconds = 10 * 60;
constexpr double kMaxRevealSeconds = 60;
constexpr double kMaxPace = 20;

// Thrown when the match cannot go on. run() catches it outside the phone, so the phone has already
// left the room and disconnected before the message is printed.
class OnlineError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// What the phone hears of the room beside the lobby: the other player leaving, the link going down.
class RoomWatch final : public NetCallbacks {
public:
  // The client keeps a reference to this object between constructor and destructor, so the client
  // must outlive it and the object cannot be moved.
  explicit RoomWatch(NetClient& client) : client_(client) { client_.addCallbackTarget(*this); }
  ~RoomWatch() override { client_.removeCallbackTarget(*this); }

  void onDisconnected(std::string_view reason) override {
    disconnected = true;
    reason_ = std::string(reason);
  }
  void onPlayerLeftRoom(const NetPlayer&) override { opponentLeft = true; }
  void onPlayerEnteredRoom(const NetPlayer&) override { opponentLeft = false; }
  void onJoinedRoom() override { opponentLeft = closed = false; }
  void onLeftRoom() override { closed = !client_.leftOnRequest(); }

  const std::string& reason() const { return reason_; }

  bool disconnected = false;
  bool opponentLeft = false;
  bool closed = false;  // the service took this phone out of its room

private:
  NetClient& client_;
  std::string reason_;
};

// What the phone saw. Every text here may have come from the other phone, so each is kept escaped
// (escapedText), ready for the terminal and for JSON.
struct Seen {
  std::vector<std::string> lobbyTexts;
  std::string opponentName;
  std::string opponentCar;      // the catalogue car the other player chose
  std::string opponentObject;   // the copy racing on this phone
  int scene = 0;
  int records = 0;
  // Empty until a record from the other car has arrived.
  std::optional<Vector3> lastPosition;
  RaceOutcome race;
};

class OnlinePhone {
public:
  OnlinePhone(GameSession& session, const std::filesystem::path& dataDir, const OnlineOptions& options,
              ConnectionSettings settings)
      : options_(options), settings_(settings), engine_(session.engine()),
        online_(engine_.addSystem<OnlineSystem>(std::make_unique<EnetTransport>(), settings)),
        keeper_(engine_.addSystem<RaceKeeper>(dataDir, engine_.addSystem<ScoreUploads>())),
        watch_(online_.client()), player_(engine_, true, options.pace) {}

  ~OnlinePhone() {
    NetClient& client = online_.client();
    if (client.inRoom()) {
      client.leaveRoom();
      // Leaving takes network traffic, which needs frames. The loop gives it at most 100 frames,
      // about two seconds at 0.02 s each, so a silent server cannot hold up the exit.
      for (int i = 0; i < 100 && client.inRoom(); ++i) player_.frame();
    }
    client.disconnect();
    // No frame follows the disconnect here, so the client is serviced once by hand.
    client.service();
  }

  Seen play() {
    if (!player_.openMenu()) throw OnlineError(sayText("the menu scene did not start", "菜单场景没有启动"));
    chooseCar();
    ensureName();
    player_.press(buttons::kOnline);
    signIn();
    connect();
    player_.press(buttons::kSetUserInfo);
    player_.press(buttons::kMatch);
    waitInLobby();
    race();
    linger();
    return seen_;
  }

private:
  // Looked up anew at each call, because scenes change during the match; null while no such object
  // exists.
  ZefroMenuManager* lobby() const {
    GameObject* found = engine_.find(scenes::kLobbyName);
    return found ? found->getComponent<ZefroMenuManager>() : nullptr;
  }
  PlayServicesSystem* services() const {
    GameObject* found = engine_.find(scenes::kPlayServicesName);
    return found ? found->getComponent<PlayServicesSystem>() : nullptr;
  }

  // Runs frames until the condition holds or the wall-clock time is up. The condition is tested
  // first, so one that already holds costs no frame, and conditions may do work of their own, as
  // linger() and revealed() use them to keep the opponent's data current.
  bool framesUntil(const std::function<bool()>& done, double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (Clock::now() > until) return false;
      player_.frame();
    }
    return true;
  }

  void failIfDisconnected() const {
    if (!online_.abandoned().empty()) {
      throw OnlineError(sayText("left the room: ", "离开了房间: ") + online_.abandoned());
    }
    if (!watch_.disconnected) return;
    const std::string where = settings_.host + ":" + std::to_string(settings_.port);
    const std::string& why = watch_.reason();
    throw OnlineError(sayText("lost the room service at ", "与房间服务断开: ") + where + (why.empty() ? std::string() : ": " + escapedText(why, false)));
  }

  // Races only an owned car, as `race` does; a refusal leaves the data folder as it was.
  void chooseCar() {
    std::string error;
    if (options_.car >= 0 && !player_.browseTo(options_.car, error)) throw OnlineError(error);
    const Showroom shown = player_.showroom();
    if (!shown.owned) {
      throw OnlineError(sayText("car ", "车 ") + std::to_string(shown.carIndex) + " (" + shown.carName + ")" +
                        sayText(" is not owned; buy it in the showroom first", " 还没拥有; 先在展厅买下它"));
    }
    if (options_.car >= 0) {
      player_.pressIfShown(buttons::kSelectCar);
      player_.pressIfShown(buttons::kShowroomBack);
    }
    if (Prefs::getInt(keys::kSelectedPlayerCarIndex) != shown.carIndex) {
      throw OnlineError(sayText("the showroom did not select car ", "展厅没有选中车 ") + std::to_string(shown.carIndex));
    }
  }

  // The name to sign in with: stored from --name, else the profile's own.
  void ensureName() {
    const auto& folder = SocialSystem::defaultProfileFolder();
    if (options_.name.empty()) {
      const LogCapture quiet;  // its missing file is said below, once
      if (readProfileName(folder)) return;
      throw OnlineError(sayText("no user name to sign in with: give one with --name", "没有用户名可以登录: 用 --name 给一个"));
    }
    if (!writeProfileName(folder, options_.name)) {
      throw OnlineError(sayText("cannot store the user name ", "存不了用户名 ") + escapedText(options_.name, true));
    }
  }

  void signIn() {
    player_.press(buttons::kSignIn);
    const bool signedIn = framesUntil([this] {
      const PlayServicesSystem* s = services();
      // Both conditions are awaited: the user must be authorised and the player's picture bytes
      // present before the match continues.
      return s && s->isUserAuth && s->playerTextureByte;
    }, kSignInSeconds);
    if (!signedIn) throw OnlineError(sayText("sign-in failed: the profile has no user name (give one with --name)",
                                              "登录失败: 资料里没有用户名 (用 --name 给一个)"));
  }

  void connect() {
    const NetClient& client = online_.client();
    const bool up = framesUntil([&] { return client.isConnected() || watch_.disconnected; }, kConnectSeconds);
    const std::string where = settings_.host + ":" + std::to_string(settings_.port);
    if (watch_.disconnected && !watch_.reason().empty()) {
      throw OnlineError(sayText("the room service at ", "房间服务 ") + where + sayText(" turned this phone away: ", " 拒绝了这台手机: ") +
                        escapedText(watch_.reason(), false));
    }
    if (watch_.disconnected || !up) throw OnlineError(sayText("cannot reach the room service at ", "连不上房间服务 ") + where +
                                                           sayText(" (no answer)", " (没有回应)"));
  }

  std::string opponentText() const {
    if (seen_.opponentName.empty()) return sayText("the other player", "对手");
    return sayText("the other player (", "对手 (") + seen_.opponentName + ")";
  }

  void noteLobbyTexts() {
    const ZefroMenuManager* manager = lobby();
    if (!manager) return;
    for (const Handle<Text>* label : {&manager->infoText, &manager->myPlayerNameText, &manager->enemyPlayerText,
                                      &manager->enemyReadyText}) {
      const std::string text = *label ? (*label)->text() : std::string();
      if (text.empty() || (!seen_.lobbyTexts.empty() && seen_.lobbyTexts.back() == text)) continue;
      if (std::find(shown_.begin(), shown_.end(), text) != shown_.end()) continue;
      shown_.push_back(text);
      seen_.lobbyTexts.push_back(escapedText(text, false));
      if (!options_.json) std::cout << say("lobby: ", "大厅: ") << seen_.lobbyTexts.back() << std::endl;
    }
    if (manager->connectedPlayerName.size()) seen_.opponentName = escapedText(manager->connectedPlayerName, false);
  }

  // Until the room's race scene has started. The lobby looks for another room by itself when one does not
  // start; only a player who leaves once the countdown runs ends the match here.
  void waitInLobby() {
    const auto until = Clock::now() + std::chrono::duration<double>(options_.seconds);
    while (!raceStarted()) {
      noteLobbyTexts();
      failIfDisconnected();
      const ZefroMenuManager* manager = lobby();
      if (watch_.opponentLeft && manager && manager->isTimerStart) {
        throw OnlineError(opponentText() + sayText(" left the room in the lobby, during the countdown",
                                                   " 在大厅倒计时中离开了房间"));
      }
      if (Clock::now() > until) {
        const std::string seconds = std::to_string(static_cast<int>(options_.seconds));
        throw OnlineError(seen_.opponentName.empty()
                              ? sayText("no other player joined within ", "没有对手在 ") + seconds + sayText(" s", " 秒内加入")
                              : sayText("no match started within ", "没有比赛在 ") + seconds +
                                    sayText(" s; the last other player was ", " 秒内开始; 最后的对手是 ") + seen_.opponentName);
      }
      player_.frame();
    }
    seen_.scene = engine_.sceneBuildIndex();
  }

  // The race counts as started when the handler, its player and the player's KB_PlayerHandler all
  // exist. race() follows that chain without checks of its own and depends on this.
  bool raceStarted() const {
    const KB_GamePlayHandler* race = KB_GamePlayHandler::Instance();
    return race && race->player && race->player->getComponent<KB_PlayerHandler>();
  }

  // The other player's car on this phone, once it has arrived.
  const ZefroCarScriptManager* opponentCar() {
    for (const auto& [viewId, entry] : online_.objects()) {
      if (entry.object.ownedHere || !entry.car) continue;
      if (const auto* sync = entry.car->getComponent<ZefroCarScriptManager>()) {
        seen_.opponentObject = escapedText(entry.car->name(), false);
        if (const NetPlayer* owner = online_.client().player(entry.object.ownerPlayer)) {
          const auto chosen = owner->customProperties.find(netkeys::kSelectedCar);
          if (chosen != owner->customProperties.end()) seen_.opponentCar = escapedText(chosen->second.toText(), false);
        }
        return sync;
      }
    }
    return nullptr;
  }

  // Once the other car is gone nothing is overwritten, so the last count and position remain.
  // linger() relies on that: a vanished car looks like a count that has stopped.
  void noteOpponent() {
    if (const ZefroCarScriptManager* other = opponentCar()) {
      seen_.records = other->recordsReceived;
      // Before the first record the position was not sent by the other phone, so it is not noted.
      if (other->recordsReceived > 0) seen_.lastPosition = other->position;
    }
  }

  void race() {
    KB_PlayerHandler* handler = KB_GamePlayHandler::Instance()->player->getComponent<KB_PlayerHandler>();
    GameObject& car = handler->gameObject();
    const Handle<KB_PlayerHandler> watched = *handler;
    Handle<Autopilot> autopilot = car.addComponent<Autopilot>();
    bool givenUp = false;
    const auto until = Clock::now() + std::chrono::duration<double>(kMaxRaceSeconds);
    while (watched && !watched->gameOver) {
      failIfDisconnected();
      if (watch_.opponentLeft) {
        throw OnlineError(opponentText() + sayText(" left during the race, after ", " 在比赛中离开了, 已跑 ") +
                          formatFixed(watched->distance, 2) + sayText(" km", " 公里"));
      }
      if (watch_.closed) {
        throw OnlineError(sayText("the room service closed the room during the race: the other player's car never came",
                                  "房间服务在比赛中关闭了房间: 对手的车一直没来"));
      }
      if (Clock::now() > until) throw OnlineError(sayText("the race did not end", "比赛没有结束"));
      if (!givenUp && watched->distance * 1000 >= static_cast<float>(options_.distance)) {
        givenUp = true;
        if (autopilot) engine_.destroy(*autopilot);
        car.addComponent<RaceFinisher>();
      }
      player_.frame();
      noteOpponent();
    }
    if (!watched) throw OnlineError(sayText("the player car disappeared", "玩家的车不见了"));
    if (!framesUntil([this] {
          leaveWhenBothOver();
          return revealed();
        }, kMaxRevealSeconds)) {
      throw OnlineError(sayText("the results screen was not revealed", "结果画面没有出现"));
    }
    noteOpponent();
    if (keeper_.raceOver()) keeper_.finish(revealedOutcome(engine_, *watched));
    seen_.race.finished = true;
    seen_.race.km = watched->distance;
    seen_.race.points = watched->score;
    seen_.race.nearMisses = watched->nearMisses;
    seen_.race.money = watched->money;
    if (const auto view = readResults(engine_)) {
      seen_.race.screen.caption = view->caption;
      for (const ResultLine& line : view->lines) seen_.race.screen.totals.emplace_back(line.name, line.value);
      seen_.race.screen.totals.emplace_back("TotalToken", view->token);
      seen_.race.screen.expCaption = view->expCaption;
      seen_.race.screen.expLevel = view->expLevel;
    }
  }

  // Tells whether the results have come to rest. Reading them while a slide or count animation
  // still runs would give half-counted totals. With no animation in the scene, the shown screen is
  // enough.
  bool revealed() {
    noteOpponent();
    if (!resultsShown(engine_)) return false;
    for (const auto* slide : engine_.findObjectsOfType<KB_ButtonSlideAnimation>()) {
      if (!slide->endedAnimation) return false;
    }
    for (const auto* count : engine_.findObjectsOfType<KB_CountAnimation>()) {
      if (!count->endedAnimation) return false;
    }
    return true;
  }

  // The other player's race is over too, as far as this phone can know: it said so, or it has gone.
  bool opponentDone() const {
    if (watch_.opponentLeft || watch_.disconnected) return true;
    for (const NetPlayer& player : online_.client().playerList()) {
      if (!player.isLocal && OnlineRace::saysRaceOver(player)) return true;
    }
    return false;
  }

  // Called once this phone's race is over: leaves the room as soon as the other race is over as well.
  void leaveWhenBothOver() {
    NetClient& client = online_.client();
    if (client.inRoom() && opponentDone()) client.leaveRoom();
  }

  // Waits, after the results, for the other player's race to end, so that it can race to its own end.
  void linger() {
    framesUntil([this] {
      noteOpponent();
      leaveWhenBothOver();
      return !online_.client().inRoom();
    }, options_.linger);
  }

  OnlineOptions options_;
  ConnectionSettings settings_;
  Engine& engine_;
  OnlineSystem& online_;
  RaceKeeper& keeper_;
  RoomWatch watch_;
  Player player_;
  Seen seen_;
  std::vector<std::string> shown_;
};

// Two decimals for each axis, such as "(3.50, 0.00, 120.25)", or "none" if no record ever came.
std::string positionText(const std::optional<Vector3>& p) {
  if (!p) return "none";
  std::ostringstream out;
  out.precision(2);
  out << std::fixed << "(" << p->x << ", " << p->y << ", " << p->z << ")";
  return out.str();
}

void print(const Seen& seen, bool json) {
  if (json) {
    nlohmann::json totals = nlohmann::json::object();
    for (const auto& [label, text] : seen.race.screen.totals) totals[label] = text;
    nlohmann::json out = {
        {"lobby", seen.lobbyTexts},
        {"opponent", {{"name", seen.opponentName}, {"car", seen.opponentCar}, {"object", seen.opponentObject}}},
        {"scene", seen.scene},
        {"opponentRecords", seen.records},
        {"opponentLastPosition", nullptr},
        {"finished", seen.race.finished},
        {"km", seen.race.km},
        {"money", seen.race.money},
        {"screen", {{"caption", seen.race.screen.caption}, {"totals", totals},
                    {"experience", seen.race.screen.expCaption}, {"level", seen.race.screen.expLevel}}},
    };
    if (seen.lastPosition) {
      out["opponentLastPosition"] = {seen.lastPosition->x, seen.lastPosition->y, seen.lastPosition->z};
    }
    std::cout << out.dump() << std::endl;
    return;
  }
  std::cout << say("opponent: ", "对手: ") << seen.opponentName << say(", car ", ", 车 ") << seen.opponentCar << "\n";
  std::cout << say("scene: ", "场景: ") << seen.scene << "\n";
  std::cout << say("opponent state records: ", "对手状态记录: ") << seen.records << "\n";
  std::cout << say("opponent last position: ", "对手最后位置: ") << positionText(seen.lastPosition) << "\n";
  std::cout << seen.race.screen.caption << "\n";
  for (const auto& [label, text] : seen.race.screen.totals) std::cout << "  " << label << ": " << text << "\n";
  std::cout << "  " << seen.race.screen.expCaption << say("  level ", "  等级 ")
            << seen.race.screen.expLevel << "\n";
}

void run(const AppOptions& app, const OnlineOptions& options) {
  const ConnectionSettings settings = serviceSettings(app, options.server, "online");
  AppOptions seeded = app;
  // Two phones must not draw the same room name: seeded by the clock and the process unless a seed is given.
  if (!seeded.seed) {
    seeded.seed = static_cast<std::uint32_t>(Clock::now().time_since_epoch().count()) ^ static_cast<std::uint32_t>(getpid());
  }
  std::optional<Seen> seen;
  std::string failure;
  {
    GameSession session(seeded);
    try {
      OnlinePhone phone(session, resolveDataDir(seeded), options, settings);
      seen = phone.play();
    } catch (const OnlineError& e) {
      failure = e.what();
    }
  }
  if (!seen) failCommand("online", failure);
  print(*seen, options.json);
}

}  // namespace

net::ConnectionSettings serviceSettings(const AppOptions& app, const std::string& server, std::string_view command) {
  const auto stop = [command](const std::string& message, int code) {
    std::cerr << "nearmiss " << command << ": " << message << "\n";
    throw CLI::RuntimeError(code);
  };
  ConnectionSettings settings;
  if (!server.empty()) {
    auto parsed = parseServerAddress(server);
    if (!parsed) stop(escapedText(server, true) + sayText(" is not host[:port]", " 不是 host[:port]"), 2);
    settings = *parsed;
  } else {
    auto store = openInstallationSettings(resolveDataDir(app));
    Prefs::install(store.get());
    settings = storedConnectionSettings();
    Prefs::install(nullptr);
  }
  if (!EnetTransport::resolves(settings.host)) {
    stop(sayText("cannot find the room service's host ", "找不到房间服务的主机 ") + escapedText(settings.host, true), 1);
  }
  return settings;
}

void addOnlineCommand(CLI::App& app, const AppOptions& options) {
  auto onlineOptions = std::make_shared<OnlineOptions>();
  CLI::App* online = app.add_subcommand("online", "Play one online match through the menu lobby (headless, real time)");
  online->fallthrough();
  online->add_option("--server", onlineOptions->server, "host[:port] of the room service (default: stored, else local)")
      ->check(cli::nonEmpty());
  online->add_option("--name", onlineOptions->name, "User name to sign in with, stored in the profile");
  online->add_option("--car", onlineOptions->car, "Showroom index of an owned car to race")
      ->check(cli::intFrom(0));
  online->add_option("--distance", onlineOptions->distance, "Metres to drive before ending the race")
      ->capture_default_str()
      ->check(cli::intFrom(1));
  online->add_option("--seconds", onlineOptions->seconds, "How long to wait in the lobby for a match")
      ->capture_default_str()
      ->check(cli::finiteIn(0, 86400));
  online->add_option("--linger", onlineOptions->linger, "How long to wait for the other player's race to end")
      ->capture_default_str()
      ->check(cli::finiteIn(0, 86400));
  online->add_flag("--json", onlineOptions->json, "Print one JSON object");
  // Not for players: a test's two phones race faster than real time, both at the same pace.
  // CLI11 leaves a hidden option's name out of its messages, so the range is checked with the others' words.
  online->add_option("--pace", onlineOptions->pace, "Game seconds per real second")->group("");
  online->callback([&options, onlineOptions] {
    chooseWords(options);
    if (!(onlineOptions->pace >= 1 && onlineOptions->pace <= kMaxPace)) {
      failCommand("online", "--pace: expected a finite number from 1 to " + std::to_string(static_cast<int>(kMaxPace)), 2);
    }
    run(options, *onlineOptions);
  });
}

}  // namespace nm::app
