// Load: 500 clients over real ENet on loopback for 60 s (NEARMISS_LOAD_SECONDS overrides). 450 honest ones
// join rooms of two, stream poses at 30 Hz and leave at random; 50 hostile ones (10 %) fill every
// allowance (room and player properties, kept calls) in rooms of their own, hold unfinished large messages,
// or squat rooms. Prints honest matches per second beside peak RSS, what the service held and CPU used.
// Then matchmaking under squatters: 2000 of them from 250 addresses, and honest pairs that must meet
// within 15 s.

#include <gtest/gtest.h>
#include <time.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <thread>

#include <enet/enet.h>

#include <optional>

#include "fragment_holder.h"
#include "platform/net/enet_library.h"
#include "platform/net/enet_transport.h"
#include "platform/net/net_client.h"
#include "platform/net/server/enet_server.h"

namespace nm::net {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kClients = 450;       // honest
constexpr int kFillers = 15;        // hostile: fill their allowances
constexpr int kHolders = 15;        // hostile: hold fragments
constexpr int kSquatterHosts = 10;  // hostile: two room squatters from each of these addresses
constexpr int kRate = 30;
// 25 holders, each with a nearly largest message, together with the fillers' stored data have to
// pass this limit, or the budget check would go untested.
constexpr std::size_t kBudget = 16 * 1024 * 1024;  // small, so that the hostile share exceeds it

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Measures the thread that calls it, so it has to be called on the thread of interest.
double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

long peakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// User plus system time of the whole process, with the threads added together.
double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto toSeconds = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
}

// Shared by the honest clients without a lock, since they are all stepped on the test's own
// thread.
struct Totals {
  long posesHeard = 0;
  long roomsOverfull = 0;
  long joins = 0;
  long meetings = 0;       // joins into a room whose other player is honest too: one per honest pair
  long honestDropped = 0;  // disconnections an honest client did not ask for
};

// Honest nicknames are "c" plus an index and the fillers' are "h" plus one, so the first letter
// decides.
bool isHonest(const std::string& nickName) { return nickName.starts_with("c"); }

// Players come from addresses of their own, as phones do: 127.1.x.y.
std::string playerAddress(int index) { return "127.1." + std::to_string(index / 250) + "." + std::to_string(1 + index % 250); }

class LoadClient final : public NetCallbacks {
public:
  LoadClient(int index, ConnectionSettings settings, std::mt19937& random, Totals& totals)
      : index_(index), settings_(std::move(settings)), random_(random), totals_(totals),
        client_(std::make_unique<EnetTransport>(kLargestMessageBytes, playerAddress(index))) {
    client_.addCallbackTarget(*this);
    client_.setNickName(nick(index));
    client_.setSerializationRate(kRate);
  }
  ~LoadClient() override { client_.removeCallbackTarget(*this); }

  static std::string nick(int index) {
    std::string name = "c";
    name += std::to_string(index);
    return name;
  }

  void step(Clock::time_point now) {
    if (!client_.isConnected() && !connecting_ && now >= nextAction_) {
      // The flag takes the call's result, so a request that could not be started is tried again on
      // the next tick.
      connecting_ = client_.connect(settings_, "v1");
    } else if (client_.isConnected() && !client_.inRoom() && !searching_ && now >= nextAction_) {
      searching_ = client_.joinRandomRoom();
    } else if (client_.inRoom() && now >= leaveAt_ && !leaving_) {
      leaving_ = true;
      // Mostly a clean leave; now and then the phone just goes away.
      if (std::uniform_int_distribution<int>(0, 9)(random_) == 0) {
        // Set before disconnect(), so that onDisconnected does not count this departure as a drop,
        // even if it is called at once.
        quitting_ = true;
        client_.disconnect();
      } else {
        client_.leaveRoom(false);
      }
    }
    client_.service(now);
    // Updated after service(), so callbacks made from within it reckon their pauses from the
    // previous step's time.
    now_ = now;
  }

  void finish() {
    // From here on a lost connection is part of the shutdown and is not counted as a drop.
    finishing_ = true;
    if (client_.inRoom()) client_.leaveRoom(false);
  }

  const NetClient& client() const { return client_; }
  const std::string& roomName() const { return roomName_; }

  void onConnectedToService() override { connecting_ = false; }
  void onDisconnected(std::string_view) override {
    if (!quitting_ && !finishing_) ++totals_.honestDropped;
    // A disconnection ends whatever was under way. A flag left set would block step() for good.
    connecting_ = searching_ = leaving_ = quitting_ = false;
    nextAction_ = now_ + pause();
  }
  // No room was free, so this client opens one. searching_ stays set until the room is joined or
  // its creation fails, which keeps step() from searching again meanwhile. Client 7's third room
  // is called "load-7-3", so names do not repeat within a run.
  void onJoinRandomFailed(std::int32_t, std::string_view) override {
    std::string name = "load-";
    name += std::to_string(index_);
    name += "-";
    name += std::to_string(++created_);
    client_.createRoom(std::move(name), RoomOptions{2, true, true, {}});
  }
  void onCreateRoomFailed(std::int32_t, std::string_view) override { searching_ = false; }
  void onJoinedRoom() override {
    searching_ = false;
    ++totals_.joins;
    roomName_ = client_.room()->name;
    // Stays from 1 to 8 seconds, picked anew for each room, so that departures are spread out.
    leaveAt_ = now_ + std::chrono::milliseconds(std::uniform_int_distribution<int>(1000, 8000)(random_));
    client_.createObject("Car", {}, {0, 0, 0, 1});
    checkSize();
    // Counted by the one who joins and not by the one already there, which is why a pair counts
    // once. A room shared with a filler does not count.
    for (const NetPlayer& p : client_.playerList()) {
      if (!p.isLocal && isHonest(p.nickName)) ++totals_.meetings;
    }
  }
  void onPlayerEnteredRoom(const NetPlayer&) override { checkSize(); }
  void onObjectCreated(const CreatedObject& object) override {
    auto view = std::make_unique<NetView>(object.viewId, object.ownerPlayer);
    // The owner writes the stream and the others read it, so one view gets just one of the two
    // handlers.
    if (object.ownedHere) {
      view->setStreamHandler([this](NetStream& s) {
        s.sendNext(NetVector3{1, 2, static_cast<float>(++sent_)});
        s.sendNext(NetQuaternion{0, 0, 0, 1});
        s.sendNext(NetVector3{0, 0.1f, 0});
      });
    } else {
      view->setStreamHandler([this](NetStream& s) {
        // Reads the first of the three values and ignores the rest, so a record counts once.
        if (s.receiveNext() != nullptr) ++totals_.posesHeard;
      });
    }
    client_.attachView(*view);
    // attachView is given a plain reference, so the map has to keep the view alive until the
    // object is removed.
    views_[object.viewId] = std::move(view);
  }
  void onObjectRemoved(std::int32_t viewId) override { views_.erase(viewId); }
  void onLeftRoom() override {
    leaving_ = false;
    roomName_.clear();
    nextAction_ = now_ + pause();
  }

private:
  Clock::duration pause() { return std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1000)(random_)); }
  // Called on joining and when another player enters, the two moments at which a room could grow
  // past its two places.
  void checkSize() {
    if (client_.playerList().size() > 2) ++totals_.roomsOverfull;
  }

  int index_;
  ConnectionSettings settings_;
  std::mt19937& random_;
  Totals& totals_;
  NetClient client_;
  // Declared after client_, so the views are destroyed before the client they are attached to.
  std::map<std::int32_t, std::unique_ptr<NetView>> views_;
  bool connecting_ = false, searching_ = false, leaving_ = false, quitting_ = false, finishing_ = false;
  // The first step may connect at once, while leaving is out of the question until a join sets its
  // time.
  Clock::time_point now_ = Clock::now(), nextAction_ = Clock::now(), leaveAt_ = Clock::time_point::max();
  std::string roomName_;
  int created_ = 0;
  std::uint32_t sent_ = 0;
};

// Hostile: creates a room of its own holding as much as the service allows (room and player properties,
// kept calls) and sits in it; when dropped, it comes back and does it again.
class Filler final : public NetCallbacks {
public:
  Filler(int index, ConnectionSettings settings)
      : index_(index), settings_(std::move(settings)),
        client_(std::make_unique<EnetTransport>(kLargestMessageBytes, playerAddress(kClients + index))), lobby_(1) {
    client_.addCallbackTarget(*this);
    client_.setNickName("h" + std::to_string(index));
    client_.attachView(lobby_);
  }
  ~Filler() override { client_.removeCallbackTarget(*this); }

  void step(Clock::time_point now) {
    // Unlike an honest client it does not pause: once dropped, it reconnects on the next step.
    if (!client_.isConnected() && !connecting_) connecting_ = client_.connect(settings_, "v1");
    client_.service(now);
  }

  void onConnectedToService() override {
    connecting_ = false;
    // Set before the room is created, so 90 KiB of player data and 60 KiB of room data are on
    // offer even before the first kept call. The counter gives a new room name after each
    // reconnection.
    client_.setLocalPlayerCustomProperties({{"PlayerTexture", Bytes(90 * 1024, 1)}});
    client_.createRoom("hostile-" + std::to_string(index_) + "-" + std::to_string(++rooms_),
                       RoomOptions{2, true, true, {{"Pad", Bytes(60 * 1024, 2)}}});
  }
  void onJoinedRoom() override {
    // Kept calls until the service refuses them.
    for (int i = 0; i < 64; ++i) lobby_.rpc("Pad", RpcTarget::OthersKept, {NetValue(Bytes(8 * 1024, 3))});
  }
  void onDisconnected(std::string_view) override { connecting_ = false; }

private:
  int index_;
  ConnectionSettings settings_;
  NetClient client_;
  NetView lobby_;
  bool connecting_ = false;
  int rooms_ = 0;
};

// Hostile: a raw peer that holds a nearly largest message half sent, and starts again every few seconds.
class Holder {
public:
  explicit Holder(std::uint16_t port) : port_(port) {}

  void step(Clock::time_point now) {
    if (!peer_ || now >= renewAt_) {
      // Replacing the old peer destroys its host without a goodbye, so the service has to notice
      // by timeout that it is gone.
      peer_ = std::make_unique<testing::FragmentHolder>(port_);
      holding_ = false;
      renewAt_ = now + 4s;
    }
    // connect() also services the connection, so it is called on each step until it succeeds.
    // After that the peer is left silent, which keeps its message unfinished.
    if (!holding_ && peer_->connect()) {
      peer_->holdFragments(kLargestMessageBytes - 64 * 1024);
      holding_ = true;
    }
  }

private:
  std::uint16_t port_;
  std::unique_ptr<testing::FragmentHolder> peer_;
  bool holding_ = false;
  Clock::time_point renewAt_;
};

constexpr int kSquattersPerAddress = 8;

// Hostile: raw peers from one loopback address of their own that each create a two-player room and then
// only keep the link up. Answers are read and dropped.

class SquatterHost {
public:
  SquatterHost(int address, std::uint16_t port, int peers = kSquattersPerAddress) : name_("127.0." + std::to_string(1 + address / 250) + "." +
                                                        std::to_string(2 + address % 250)) {
    ensureEnetInitialised();
    ENetAddress local{};
    enet_address_set_host_ip(&local, name_.c_str());
    host_ = enet_host_create(&local, static_cast<std::size_t>(peers), kChannelCount, 0, 0);
    if (!host_) return;
    host_->duplicatePeers = static_cast<std::size_t>(peers);
    ENetAddress service{};
    enet_address_set_host_ip(&service, "127.0.0.1");
    service.port = port;
    for (int i = 0; i < peers; ++i) enet_host_connect(host_, &service, kChannelCount, 0);
  }
  ~SquatterHost() {
    if (host_) enet_host_destroy(host_);
  }
  SquatterHost(const SquatterHost&) = delete;
  SquatterHost& operator=(const SquatterHost&) = delete;

  // Greets and asks for a room once connected.
  void step() {
    ENetEvent event;
    while (host_ && enet_host_service(host_, &event, 0) > 0) {
      if (event.type == ENET_EVENT_TYPE_CONNECT) {
        send(event.peer, HelloMsg{"v1", "s"});
        send(event.peer, CreateRoomMsg{name_ + "-" + std::to_string(++rooms_), RoomOptions{2, true, true, {}}, {}});
      }
      if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
      ServerMessage message;
      std::string error;
      if (decode(std::span<const std::uint8_t>(event.packet->data, event.packet->dataLength), message, error) &&
          std::holds_alternative<RoomJoinedMsg>(message)) {
        ++held_;
      }
      enet_packet_destroy(event.packet);
    }
  }
  int roomsHeld() const { return held_; }

private:
  static void send(ENetPeer* peer, const ClientMessage& message) {
    const auto bytes = encode(message);
    enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
  }

  std::string name_;
  ENetHost* host_ = nullptr;
  int rooms_ = 0;
  int held_ = 0;
};

// Pairs in which each side sees the other in a room of the same name, or not: a mismatch is a fault only
// when it is still there one second later (a leave may be in flight at the moment of the sample).
std::set<std::string> mismatches(const std::vector<std::unique_ptr<LoadClient>>& clients) {
  std::set<std::string> result;
  for (const auto& c : clients) {
    // Looks at full rooms only; a client waiting alone has no partner to compare with.
    if (!c->client().inRoom() || c->client().playerList().size() != 2) continue;
    for (const NetPlayer& p : c->client().playerList()) {
      if (p.isLocal || !isHonest(p.nickName)) continue;
      // The number in the nickname is also the position in the vector: "c12" is clients[12]. The
      // clients must therefore stay in the order of their indices.
      const int other = std::atoi(p.nickName.c_str() + 1);
      const auto& o = clients.at(static_cast<std::size_t>(other));
      const bool same = o->client().inRoom() && o->roomName() == c->roomName() &&
                        o->client().playerList().size() == 2;
      // The text names room, viewer and partner, so the same fault gives the same string in the
      // next sample. A pair that disagrees from both ends gives two entries.
      if (!same) result.insert(c->roomName() + ":" + c->client().nickName() + "/" + p.nickName);
    }
  }
  return result;
}

TEST(NetLoad, HonestClientsKeepMeetingWhileATenthAreHostile) {
  const char* override = std::getenv("NEARMISS_LOAD_SECONDS");
  const double runSeconds = override ? std::atof(override) : 60.0;

  ServerConfig config;
  config.bindAddress = "127.0.0.1";
  config.port = 0;
  constexpr int kAll = kClients + kFillers + kHolders + 2 * kSquatterHosts;
  config.limits.peersPerAddress = kAll + 100;
  config.limits.maxPeers = kAll + 100;
  config.limits.peerTimeoutMs = 3000;
  config.limits.memoryBudgetBytes = kBudget;
  EnetServer server;
  std::string error;
  ASSERT_TRUE(server.start(config, error)) << error;
  const ConnectionSettings settings{"127.0.0.1", server.port()};

  std::atomic<bool> stop{false};
  double serverCpu = 0;
  std::thread serverThread([&] {
    server.run(stop);
    serverCpu = threadCpuSeconds();
  });
  const double cpuAtStart = processCpuSeconds();

  std::mt19937 random(12345);
  Totals totals;
  std::vector<std::unique_ptr<LoadClient>> clients;
  for (int i = 0; i < kClients; ++i) clients.push_back(std::make_unique<LoadClient>(i, settings, random, totals));
  std::vector<std::unique_ptr<Filler>> fillers;
  for (int i = 0; i < kFillers; ++i) fillers.push_back(std::make_unique<Filler>(i, settings));
  std::vector<Holder> holders;
  for (int i = 0; i < kHolders; ++i) holders.emplace_back(server.port());
  std::vector<std::unique_ptr<SquatterHost>> squatters;
  for (int i = 0; i < kSquatterHosts; ++i) squatters.push_back(std::make_unique<SquatterHost>(i, server.port(), 2));

  const auto start = Clock::now();
  const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(runSeconds));
  const auto tick = std::chrono::microseconds(1000000 / kRate);
  auto nextTick = start;
  auto nextSample = start + 1s;
  long ticks = 0, persistentMismatches = 0;
  std::set<std::string> previous;
  while (Clock::now() < end) {
    const auto now = Clock::now();
    for (auto& c : clients) c->step(now);
    for (auto& f : fillers) f->step(now);
    for (auto& h : holders) h.step(now);
    for (auto& q : squatters) q->step();
    ++ticks;
    if (now >= nextSample) {
      nextSample += 1s;
      auto current = mismatches(clients);
      for (const auto& m : current) {
        if (previous.contains(m)) {
          ++persistentMismatches;
          ADD_FAILURE() << "pair not in one room: " << m;
        }
      }
      previous = std::move(current);
    }
    nextTick += tick;
    if (nextTick > Clock::now()) std::this_thread::sleep_until(nextTick);
  }
  const double elapsed = seconds(Clock::now() - start);
  fillers.clear();
  holders.clear();
  squatters.clear();

  // Everyone leaves, then goes away.
  for (auto& c : clients) c->finish();
  for (auto until = Clock::now() + 2s; Clock::now() < until;) {
    for (auto& c : clients) c->step(Clock::now());
    std::this_thread::sleep_for(10ms);
  }
  clients.clear();
  stop = true;
  serverThread.join();
  for (auto until = Clock::now() + 5s; Clock::now() < until && server.rooms().peerCount() > 0;) server.service(10);
  const double cpu = processCpuSeconds() - cpuAtStart;

  const auto& stats = server.rooms().stats();
  EXPECT_EQ(server.rooms().roomCount(), 0u) << "rooms left behind";
  EXPECT_EQ(server.rooms().peerCount(), 0u);
  EXPECT_EQ(totals.roomsOverfull, 0);
  EXPECT_EQ(persistentMismatches, 0);
  EXPECT_GT(stats.roomsCreated, 100u);
  EXPECT_GT(totals.posesHeard, 0);
  EXPECT_EQ(stats.malformed, 0u);
  EXPECT_EQ(totals.honestDropped, 0);
  EXPECT_GT(totals.meetings, 0);
  EXPECT_GT(stats.budgetDropped, 0u) << "the hostile share never exceeded the budget";
  // Between two checks the holders can add at most one message each.
  EXPECT_LE(stats.peakHeldBytes, kBudget + kHolders * kLargestMessageBytes);

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("load: %d honest and %d hostile clients (%d filling allowances, %d holding fragments, %d squatting "
              "rooms) for %.1f s at %.1f client ticks/s\n",
              kClients, kFillers + kHolders + 2 * kSquatterHosts, kFillers, kHolders, 2 * kSquatterHosts, elapsed,
              ticks / elapsed);
  std::printf("load: honest matches %.1f/s and peak RSS %.1f MiB; honest joins %.1f/s, honest clients dropped %ld, "
              "rooms closed for not starting %llu\n",
              totals.meetings / elapsed, static_cast<double>(peakRssKiB()) / 1024, totals.joins / elapsed,
              totals.honestDropped, static_cast<unsigned long long>(stats.unstartedClosed));
  std::printf("load: service held at most %.1f MiB (budget %.1f MiB); %llu peers dropped over their share, "
              "%llu malformed; peak RSS of the whole test %.1f MiB\n",
              static_cast<double>(stats.peakHeldBytes) / (1 << 20), static_cast<double>(kBudget) / (1 << 20),
              static_cast<unsigned long long>(stats.budgetDropped), static_cast<unsigned long long>(stats.malformed),
              static_cast<double>(usage.ru_maxrss) / 1024);
  std::printf("load: rooms served %llu, joins %ld, pose records relayed %llu, poses heard %ld\n",
              static_cast<unsigned long long>(stats.roomsCreated), totals.joins,
              static_cast<unsigned long long>(stats.recordsRelayed), totals.posesHeard);
  std::printf("load: CPU %.1f s in %.1f s (%.0f%% of one core) for clients and service together; "
              "the service's thread alone %.1f s (%.0f%%)\n",
              cpu, elapsed, 100.0 * cpu / elapsed, serverCpu, 100.0 * serverCpu / elapsed);
}

// From kSquatterAddresses addresses, as many squatters as each may hold. Honest phones (each from its own
// address) look for a match the way the lobby does: a random join, a room of their own when none is
// offered, and a new look when a room stays alone or does not start.
constexpr int kSquatterAddresses = 250;
constexpr int kHonestPairs = 10;
constexpr double kMeetWithinSeconds = 15;

class HonestPhone final : public NetCallbacks {
public:
  static constexpr auto kAlone = 5s;       // as the lobby: alone this long, look again
  static constexpr auto kStartWait = 8s;  // with a player who does not start the match

  HonestPhone(int index, std::uint16_t port)
      : index_(index), client_(std::make_unique<EnetTransport>(kLargestMessageBytes, playerAddress(index))) {
    client_.addCallbackTarget(*this);
    client_.setNickName("c" + std::to_string(index));
    client_.connect({"127.0.0.1", port}, "v1");
  }
  ~HonestPhone() override { client_.removeCallbackTarget(*this); }

  void step(Clock::time_point now) {
    now_ = now;
    if (client_.isConnected() && !client_.inRoom() && !searching_ && !met_) searching_ = client_.joinRandomRoom();
    if (client_.inRoom() && !met_ && now - since_ >= (client_.playerList().size() < 2 ? kAlone : kStartWait)) {
      client_.leaveRoom();
    }
    client_.service(now);
  }

  std::optional<double> metAfter(Clock::time_point start) const {
    if (!met_) return std::nullopt;
    return seconds(*met_ - start);
  }
  int roomsTried() const { return roomsTried_; }

  void onJoinRandomFailed(std::int32_t, std::string_view) override {
    client_.createRoom("honest-" + std::to_string(index_) + "-" + std::to_string(++created_), RoomOptions{2, true, true, {}});
  }
  void onCreateRoomFailed(std::int32_t, std::string_view) override { searching_ = false; }
  void onJoinedRoom() override {
    searching_ = false;
    since_ = now_;
    ++roomsTried_;
    checkMet();
  }
  void onPlayerEnteredRoom(const NetPlayer&) override {
    since_ = now_;
    checkMet();
  }
  void onPlayerLeftRoom(const NetPlayer&) override { since_ = now_; }
  void onLeftRoom() override { searching_ = false; }

private:
  void checkMet() {
    for (const NetPlayer& p : client_.playerList()) {
      if (!p.isLocal && isHonest(p.nickName) && !met_) met_ = now_;
    }
  }

  int index_;
  NetClient client_;
  bool searching_ = false;
  Clock::time_point now_ = Clock::now(), since_ = Clock::now();
  std::optional<Clock::time_point> met_;
  int created_ = 0, roomsTried_ = 0;
};

TEST(NetLoad, HonestPairsMeetAmongTwoThousandSquattedRoomsFromTwoHundredFiftyAddresses) {
  ServerConfig config;
  config.bindAddress = "127.0.0.1";
  config.port = 0;
  config.limits.helloTimeoutMs = 30000;  // thousands of handshakes queue up behind one another
  EnetServer server;
  std::string error;
  ASSERT_TRUE(server.start(config, error)) << error;
  std::atomic<bool> stop{false};
  std::thread serverThread([&] { server.run(stop); });

  // Squatters arrive ten addresses at a time: thousands of handshakes in one burst overflow the loopback
  // socket buffers, and the rooms of handshakes that ENet retries late would come in among the honest
  // phones. Set up once every allowance is held (or after 30 s).
  std::vector<std::unique_ptr<SquatterHost>> squatters;
  const int expected = static_cast<int>(kSquatterAddresses * config.limits.openRoomsPerAddress);
  const auto setUpStart = Clock::now();
  int rooms = 0;
  while (rooms < expected && Clock::now() - setUpStart < 30s) {
    for (int i = 0; i < 10 && squatters.size() < kSquatterAddresses; ++i) {
      squatters.push_back(std::make_unique<SquatterHost>(static_cast<int>(squatters.size()), server.port()));
    }
    for (auto& q : squatters) q->step();
    std::this_thread::sleep_for(10ms);
    rooms = 0;
    for (const auto& q : squatters) rooms += q->roomsHeld();
  }
  const double setUp = seconds(Clock::now() - setUpStart);

  std::vector<std::unique_ptr<HonestPhone>> phones;
  std::vector<Clock::time_point> started;
  const auto start = Clock::now();
  auto nextPhone = start;
  const auto end = start + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(kMeetWithinSeconds + 1 + 0.6 * kHonestPairs));
  while (Clock::now() < end) {
    const auto now = Clock::now();
    if (phones.size() < 2 * kHonestPairs && now >= nextPhone) {
      phones.push_back(std::make_unique<HonestPhone>(static_cast<int>(phones.size()), server.port()));
      started.push_back(now);
      // The second of a pair half a second after the first; the next pair a little later.
      nextPhone = now + (phones.size() % 2 == 1 ? 500ms : 100ms);
    }
    for (auto& s : squatters) s->step();
    for (auto& p : phones) p->step(now);
    std::this_thread::sleep_for(5ms);
  }
  int pairsMet = 0, roomsTried = 0;
  for (int pair = 0; pair < kHonestPairs; ++pair) {
    bool met = true;
    for (int side = 0; side < 2; ++side) {
      const auto index = static_cast<std::size_t>(2 * pair + side);
      const auto after = phones[index]->metAfter(started[static_cast<std::size_t>(2 * pair)]);
      met = met && after && *after <= kMeetWithinSeconds;
      roomsTried += phones[index]->roomsTried();
    }
    pairsMet += met ? 1 : 0;
  }
  phones.clear();
  squatters.clear();
  stop = true;
  serverThread.join();
  std::printf("squatters: %d rooms held by %d peers from %d addresses (set up in %.1f s); %d of %d honest pairs met "
              "within %.0f s, trying %.1f rooms per phone\n",
              rooms, kSquatterAddresses * kSquattersPerAddress, kSquatterAddresses, setUp, pairsMet, kHonestPairs,
              kMeetWithinSeconds, static_cast<double>(roomsTried) / (2 * kHonestPairs));
  EXPECT_EQ(rooms, expected);
  EXPECT_GE(pairsMet, kHonestPairs * 9 / 10);
}

}  // namespace
}  // namespace nm::net
