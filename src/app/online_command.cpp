// nearmiss online: one phone of an online match, headless. It joins a random room or creates one, publishes
// its player properties, the room's creator sends the kept "StartTimer" call, each phone spawns its car
// and streams its pose, and the command prints what it learnt of the other phone.

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "commands.h"
#include "platform/core/random.h"
#include "platform/net/connection_settings.h"
#include "platform/net/enet_transport.h"
#include "platform/net/net_callbacks.h"
#include "platform/net/net_client.h"
#include "platform/net/net_view.h"
#include "platform/settings/installation_settings.h"
#include "platform/settings/prefs.h"

namespace nm::app {

namespace {

using namespace nm::net;

constexpr std::string_view kGameVersion = "v1";
constexpr int kLobbyView = 1;
constexpr int kPosesWanted = 10;

struct OnlineOptions {
  std::string server;  // empty: the stored address, else the local service
  std::string name = "Player";
  int wheel = 0;
  int car = 0;
  double seconds = 20;
};

// What one phone saw of the match.
class OnlinePhone final : public NetCallbacks {
public:
  OnlinePhone(const OnlineOptions& options) : options_(options), client_(std::make_unique<EnetTransport>()) {
    client_.addCallbackTarget(*this);
    client_.setNickName(options.name);
    client_.setSerializationRate(30);
    client_.attachView(lobby_);
    lobby_.setRpcHandler("StartTimer", [this](const std::vector<NetValue>&, const RpcInfo&) { startTimer_ = true; });
  }
  ~OnlinePhone() override { client_.removeCallbackTarget(*this); }

  nlohmann::json play(const ConnectionSettings& settings) {
    client_.connect(settings, std::string(kGameVersion));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(options_.seconds);
    while (std::chrono::steady_clock::now() < deadline && !failed_ && !done()) {
      client_.service();
      leaveIfAloneTooLong();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Stay a little longer so that the other phone hears this one too before it leaves.
    const auto linger = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (!failed_ && std::chrono::steady_clock::now() < linger) {
      client_.service();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const nlohmann::json seen = summary();
    if (client_.inRoom()) {
      client_.leaveRoom();
      for (int i = 0; i < 200 && client_.inRoom(); ++i) {
        client_.service();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    client_.disconnect();
    return seen;
  }

  bool metSomeone() const { return !otherName_.empty(); }
  const std::string& failure() const { return failure_; }

  void onConnectedToService() override { client_.joinRandomRoom(); }
  void onDisconnected(std::string_view reason) override { fail("disconnected: " + std::string(reason)); }
  void onJoinRandomFailed(std::int32_t, std::string_view) override {
    client_.createRoom("", RoomOptions{2, true, true, {{"Scene", std::int32_t{Random::range(1, 10)}}}});
  }
  void onCreateRoomFailed(std::int32_t, std::string_view message) override { fail("create room: " + std::string(message)); }
  void onOperationFailed(Operation, std::int32_t, std::string_view message) override { fail(std::string(message)); }
  void onLeftRoom() override {
    for (auto& view : views_) client_.detachView(*view);
    views_.clear();
    if (!failed_) client_.joinRandomRoom();  // looking again, after giving up on an empty room
  }
  void onJoinedRoom() override {
    joinedAt_ = std::chrono::steady_clock::now();
    // Two phones that look at the same moment may both find nothing and both create a room; the one
    // that waits alone longest gives up its room and looks again, after a random wait of its own.
    patience_ = std::chrono::milliseconds(1500 + Random::range(0, 2000));
    // Players already in the room arrive with the room, properties included.
    for (const NetPlayer& player : client_.playerList()) readOther(player, player.customProperties);
    client_.setLocalPlayerCustomProperties(
        {{"Name", options_.name}, {"SelectedWheel", std::int32_t{options_.wheel}}, {"SelectedCar", std::int32_t{options_.car}}});
    if (client_.isMasterClient()) lobby_.rpc("StartTimer", RpcTarget::AllKept);
    client_.createObject("Car " + std::to_string(options_.car), {0, 0, 0}, {0, 0, 0, 1});
  }
  void onPlayerPropertiesChanged(const NetPlayer& player, const PropertyTable& changes) override {
    readOther(player, changes);
  }
  void onObjectCreated(const CreatedObject& object) override {
    auto view = std::make_unique<NetView>(object.viewId, object.ownerPlayer);
    client_.attachView(*view);
    if (object.ownedHere) {
      view->setStreamHandler([this](NetStream& s) {
        s.sendNext(NetVector3{0, 0, z_ += 1});
        s.sendNext(NetQuaternion{0, 0, 0, 1});
        s.sendNext(NetVector3{0, 0, 0});
      });
    } else {
      view->setStreamHandler([this](NetStream& s) {
        NetVector3 position;
        if (s.receiveNext(position)) ++posesHeard_;
      });
    }
    views_.push_back(std::move(view));
  }

private:
  void leaveIfAloneTooLong() {
    if (!client_.inRoom() || client_.playerList().size() > 1 || metSomeone()) return;
    if (std::chrono::steady_clock::now() - joinedAt_ > patience_) client_.leaveRoom();
  }
  void readOther(const NetPlayer& player, const PropertyTable& properties) {
    if (player.playerNumber == client_.localPlayer().playerNumber) return;
    if (auto it = properties.find("Name"); it != properties.end()) otherName_ = it->second.toText();
    if (auto it = properties.find("SelectedWheel"); it != properties.end()) {
      if (const auto* wheel = it->second.get<std::int32_t>()) otherWheel_ = *wheel;
    }
  }
  bool done() const {
    return metSomeone() && posesHeard_ >= kPosesWanted && (startTimer_ || client_.isMasterClient());
  }
  void fail(std::string why) {
    if (failure_.empty()) failure_ = std::move(why);
    failed_ = true;
  }
  nlohmann::json summary() const {
    return {{"name", options_.name},
            {"room", client_.room() ? client_.room()->name : std::string()},
            {"master", client_.inRoom() && client_.isMasterClient()},
            {"otherName", otherName_},
            {"otherWheel", otherWheel_},
            {"startTimer", startTimer_},
            {"posesHeard", posesHeard_}};
  }

  OnlineOptions options_;
  NetClient client_;
  NetView lobby_{kLobbyView};
  std::vector<std::unique_ptr<NetView>> views_;
  std::string otherName_;
  int otherWheel_ = -1;
  bool startTimer_ = false;
  int posesHeard_ = 0;
  float z_ = 0;
  bool failed_ = false;
  std::string failure_;
  std::chrono::steady_clock::time_point joinedAt_;
  std::chrono::steady_clock::duration patience_{};
};

void run(const AppOptions& app, const OnlineOptions& options) {
  // Each phone needs its own patience: seeded by the clock and the process unless a seed is given.
  Random::seed(app.seed ? *app.seed
                        : static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                              static_cast<std::uint32_t>(getpid()));
  ConnectionSettings settings;
  if (!options.server.empty()) {
    auto parsed = parseServerAddress(options.server);
    if (!parsed) {
      std::cerr << "nearmiss online: \"" << options.server << "\" is not host[:port]\n";
      throw CLI::RuntimeError(2);
    }
    settings = *parsed;
  } else {
    auto store = openInstallationSettings(resolveDataDir(app));
    Prefs::install(store.get());
    settings = storedConnectionSettings();
    Prefs::install(nullptr);
  }
  OnlinePhone phone(options);
  const nlohmann::json seen = phone.play(settings);
  std::cout << seen.dump() << "\n";
  if (!phone.metSomeone()) {
    std::cerr << "nearmiss online: " << (phone.failure().empty() ? "no other player joined" : phone.failure()) << "\n";
    throw CLI::RuntimeError(1);
  }
}

}  // namespace

void addOnlineCommand(CLI::App& app, const AppOptions& options) {
  auto onlineOptions = std::make_shared<OnlineOptions>();
  CLI::App* online = app.add_subcommand("online", "Meet another player in a room of the room service (headless)");
  online->fallthrough();
  online->add_option("--server", onlineOptions->server, "host[:port] of the room service (default: stored, else local)");
  online->add_option("--name", onlineOptions->name, "Nickname shown to the other player");
  online->add_option("--wheel", onlineOptions->wheel, "Wheel index published to the other player");
  online->add_option("--car", onlineOptions->car, "Showroom index of the car to spawn");
  online->add_option("--seconds", onlineOptions->seconds, "How long to wait for the match");
  online->callback([&options, onlineOptions] { run(options, *onlineOptions); });
}

}  // namespace nm::app
