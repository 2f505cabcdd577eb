// Relay cost of one pose record through the room service against a raw ENet echo, and the service's CPU
// per 30 Hz tick with 1000 rooms of two players streaming poses.

#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <pthread.h>
#include <time.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <memory>
#include <thread>
#include <vector>

#include "platform/net/enet_library.h"
#include "platform/net/enet_transport.h"
#include "platform/net/net_client.h"
#include "platform/net/protocol.h"
#include "platform/net/server/enet_server.h"
#include "platform/net/stream_record.h"

namespace nm::net {
namespace {

// Three set-ups move the same three-value pose over loopback. The raw echo gives ENet's own round
// trip, the relay benchmark sends the pose from one NetClient through an EnetServer to another,
// and the rooms benchmark loads a server with 2000 raw peers and measures its thread's CPU time.
// The first two run both ends on one thread, so each wait loop must service every party by turns.
// The last one does its set-up on one thread as well, then hands the server to a thread of its own
// before measuring.
std::vector<std::uint8_t> poseRecord(std::int32_t viewId) {
  std::vector<std::uint8_t> bytes;
  const std::vector<NetValue> pose = {NetVector3{1, 2, 3}, NetQuaternion{0, 0, 0, 1}, NetVector3{0, 1, 0}};
  encodeStreamRecord(viewId, pose, bytes);
  return bytes;
}

ENetAddress loopback(std::uint16_t port) {
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = port;
  return address;
}

// Services `host` without waiting until an event of `type` arrives; returns it (packets are the caller's).
bool waitFor(ENetHost* host, ENetEventType type, ENetEvent& event, ENetHost* other = nullptr) {
  // The spin limit turns a lost connection into a false result instead of a hang.
  for (int spins = 0; spins < 1000000; ++spins) {
    if (other) {
      ENetEvent ignored;
      // Both hosts live on this thread, so the handshake only advances if the other side is
      // serviced here too. Its events are dropped, but a received packet belongs to the receiver
      // and has to be destroyed.
      while (enet_host_service(other, &ignored, 0) > 0) {
        if (ignored.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ignored.packet);
      }
    }
    if (enet_host_service(host, &event, 0) > 0) {
      if (event.type == type) return true;
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
  }
  return false;
}

void BM_RawEnetEcho(benchmark::State& state) {
  ensureEnetInitialised();
  // Port 0 lets the system pick a free port; the socket's address is read back below to learn
  // which one the client must connect to.
  ENetAddress any = loopback(0);
  // As many peer slots as the room service opens: ENet scans every slot on each service call.
  ENetHost* echo = enet_host_create(&any, ServerLimits{}.maxPeers, kChannelCount, 0, 0);
  ENetAddress bound{};
  enet_socket_get_address(echo->socket, &bound);
  ENetHost* client = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
  ENetAddress target = loopback(bound.port);
  ENetPeer* peer = enet_host_connect(client, &target, kChannelCount, 0);
  ENetEvent event;
  if (!waitFor(client, ENET_EVENT_TYPE_CONNECT, event, echo)) {
    state.SkipWithError("no connection");
    return;
  }
  const auto record = poseRecord(1000);
  for (auto _ : state) {
    // Flag 0 sends unreliably, so ENet does not resend a lost record; the spin limit below catches
    // that case. The queued packet belongs to ENet after a successful send.
    enet_peer_send(peer, 1, enet_packet_create(record.data(), record.size(), 0));
    enet_host_flush(client);
    // Each spin services the echo host the way the room service does (one service call, the events it
    // queued, one flush), then the client the way the client transport does.
    bool back = false;
    for (int spins = 0; !back && spins < 1000000; ++spins) {
      ENetEvent in;
      // enet_host_service does the socket work and yields the first event; enet_host_check_events
      // then takes the events already queued without touching the socket again.
      for (int r = enet_host_service(echo, &in, 0); r > 0; r = enet_host_check_events(echo, &in)) {
        if (in.type != ENET_EVENT_TYPE_RECEIVE) continue;
        // The payload is copied into a new packet because the received one is destroyed on the
        // next line.
        enet_peer_send(in.peer, 1, enet_packet_create(in.packet->data, in.packet->dataLength, 0));
        enet_packet_destroy(in.packet);
      }
      enet_host_flush(echo);
      for (int r = enet_host_service(client, &in, 0); r > 0; r = enet_host_check_events(client, &in)) {
        if (in.type != ENET_EVENT_TYPE_RECEIVE) continue;
        enet_packet_destroy(in.packet);
        back = true;
      }
      enet_host_flush(client);
    }
    if (!back) {
      state.SkipWithError("echo lost");
      break;
    }
  }
  enet_peer_disconnect_now(peer, 0);
  enet_host_destroy(client);
  enet_host_destroy(echo);
}
BENCHMARK(BM_RawEnetEcho)->Unit(benchmark::kMicrosecond);

// Two clients in a room; the first owns a car and streams one pose per call, the second hears it.
void BM_RelayPose(benchmark::State& state) {
  ServerConfig config;
  config.bindAddress = "127.0.0.1";
  config.port = 0;
  EnetServer server;
  std::string error;
  if (!server.start(config, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const ConnectionSettings settings{"127.0.0.1", server.port()};
  // Drives one client through its callbacks. A failed random join makes it create the room, which
  // is how the first client gets one, and the last created object is kept so that the benchmark
  // can read its view id.
  struct Joiner : NetCallbacks {
    explicit Joiner(NetClient& c) : client(c) { client.addCallbackTarget(*this); }
    ~Joiner() override { client.removeCallbackTarget(*this); }
    void onJoinRandomFailed(std::int32_t, std::string_view) override { client.createRoom("bench", {2, true, true, {}}); }
    void onObjectCreated(const CreatedObject& o) override { created = o; }
    NetClient& client;
    CreatedObject created;
  };
  NetClient a(std::make_unique<EnetTransport>()), b(std::make_unique<EnetTransport>());
  // Declared after the clients, so the joiners are destroyed first and unregister from clients
  // that still exist.
  Joiner ja(a), jb(b);
  a.connect(settings, "v1");
  b.connect(settings, "v1");
  // Services the server and both clients by turns until the condition holds, for at most 200000
  // rounds. The condition is tested once more at the end, so the result tells success from running
  // out of rounds.
  auto pumpUntil = [&](auto done) {
    for (int i = 0; i < 200000 && !done(); ++i) {
      server.service(0);
      a.service();
      b.service();
    }
    return done();
  };
  if (!pumpUntil([&] { return a.isConnected() && b.isConnected(); })) return state.SkipWithError("no connection");
  a.joinRandomRoom();
  // The second client must not ask before this room exists, or its own random join could fail and
  // it would create a second room.
  if (!pumpUntil([&] { return a.inRoom(); })) return state.SkipWithError("no room");
  b.joinRandomRoom();
  if (!pumpUntil([&] { return b.inRoom(); })) return state.SkipWithError("no join");
  a.createObject("Car", {}, {0, 0, 0, 1});
  if (!pumpUntil([&] { return jb.created.viewId != 0 && ja.created.viewId != 0; })) return state.SkipWithError("no car");

  // Each client gets its own view of the same car, built from the id and owner that its own
  // callback received.
  NetView mine(ja.created.viewId, ja.created.ownerPlayer), theirs(jb.created.viewId, jb.created.ownerPlayer);
  a.attachView(mine);
  b.attachView(theirs);
  mine.setStreamHandler([](NetStream& s) {
    s.sendNext(NetVector3{1, 2, 3});
    s.sendNext(NetQuaternion{0, 0, 0, 1});
    s.sendNext(NetVector3{0, 1, 0});
  });
  long heard = 0;
  // Counts arrivals without reading the values; the count is the signal that ends an iteration.
  theirs.setStreamHandler([&](NetStream&) { ++heard; });
  a.setSerializationRate(1000);
  // The sender runs on a clock moved by hand: 1 ms per iteration matches the rate of 1000 per
  // second, however long the iteration really takes.
  auto now = NetClient::Clock::now();
  for (auto _ : state) {
    const long before = heard;
    now += std::chrono::milliseconds(1);  // exactly one tick due per call
    a.service(now);
    // The sender is not serviced again in here, so the wait covers only the server's relay and the
    // second client's receipt.
    for (int spins = 0; heard == before && spins < 1000000; ++spins) {
      server.service(0);
      b.service(now);
    }
    if (heard == before) {
      state.SkipWithError("record lost");
      break;
    }
  }
}
BENCHMARK(BM_RelayPose)->Unit(benchmark::kMicrosecond);

// 1000 rooms x 2 players from raw ENet peers (four client hosts of 500 peers each). Each iteration is one
// 30 Hz tick: every player sends a pose and the service relays it. The time reported is the service
// thread's CPU per tick.
void BM_RoomsAt30Hz(benchmark::State& state) {
  constexpr int kRooms = 1000, kPlayers = 2 * kRooms, kHosts = 4, kPerHost = kPlayers / kHosts;
  ServerConfig config;
  config.bindAddress = "127.0.0.1";
  config.port = 0;
  config.limits.maxPeers = kPlayers + 16;
  config.limits.peersPerAddress = kPlayers + 16;
  config.limits.helloTimeoutMs = 60000;  // the set-up's handshakes queue up behind one another
  // Relaying is measured here, not matchmaking: every room comes from one address and is joined late.
  config.limits.openRoomsPerAddress = kRooms;
  config.limits.offerMs = 600000;
  EnetServer server;
  std::string error;
  if (!server.start(config, error)) return state.SkipWithError(error.c_str());

  struct Player {
    ENetPeer* peer = nullptr;
    bool connected = false;
    bool lost = false;  // disconnected during the set-up
    std::int32_t number = 0;
    std::int32_t viewId = 0;
    bool inRoom = false;
    std::string room;
  };
  std::vector<ENetHost*> hosts;
  std::vector<Player> players(kPlayers);
  const ENetAddress target = loopback(server.port());
  for (int h = 0; h < kHosts; ++h) {
    ENetHost* host = enet_host_create(nullptr, kPerHost, kChannelCount, 0, 0);
    host->duplicatePeers = kPerHost;
    hosts.push_back(host);
  }
  auto send = [](Player& p, const ClientMessage& m) {
    const auto bytes = encode(m);
    enet_peer_send(p.peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
  };
  long relayed = 0;
  auto drainClients = [&] {
    for (ENetHost* host : hosts) {
      ENetEvent e;
      while (enet_host_service(host, &e, 0) > 0) {
        auto* p = static_cast<Player*>(e.peer->data);
        if (e.type == ENET_EVENT_TYPE_CONNECT) {
          p->connected = true;
          // Every record is sent and relayed: ENet's throttle, at both ends of the link, drops a share of
          // the unreliable ones when round trips jitter, as they do on a loaded machine's loopback, and the
          // service would then be measured relaying fewer. Here it never slows down and is back to full
          // at the first round trip; the service's end hears so from the client.
          e.peer->packetThrottle = ENET_PEER_PACKET_THROTTLE_SCALE;
          enet_peer_throttle_configure(e.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
          send(*p, HelloMsg{"v1", "p"});
        }
        if (e.type == ENET_EVENT_TYPE_DISCONNECT) p->lost = true;
        if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
        if (e.channelID == 1) {
          ++relayed;
        } else {
          ServerMessage m;
          std::string err;
          if (decode(std::span<const std::uint8_t>(e.packet->data, e.packet->dataLength), m, err)) {
            if (auto* joined = std::get_if<RoomJoinedMsg>(&m)) {
              p->number = joined->localPlayerNumber;
              p->inRoom = true;
              p->room = joined->name;
            }
            if (auto* created = std::get_if<ObjectCreatedMsg>(&m); created && created->ownerPlayer == p->number) {
              p->viewId = created->viewId;
            }
          }
        }
        enet_packet_destroy(e.packet);
      }
    }
  };
  // The service runs on its own thread from the start, as it does in production, so it drains its socket
  // while the clients drain theirs. Each step goes out in batches: a burst of thousands of datagrams at
  // once overflows the kernel's socket buffers on loopback (net.core.rmem_max), and a handshake that
  // loses every try for 5 s is given up by ENet.
  std::atomic<bool> stop{false};
  std::thread serviceThread([&] { server.run(stop); });
  auto finish = [&](const char* error) {
    stop = true;
    serviceThread.join();
    for (ENetHost* host : hosts) enet_host_destroy(host);
    if (error) state.SkipWithError(error);
  };
  constexpr std::size_t kBatch = 100;
  auto setUp = [&](auto& each, auto done, std::size_t first, std::size_t step) {
    for (std::size_t i = first, sent = 0; i < players.size(); i += step) {
      each(players[i]);
      if (++sent % kBatch == 0) {
        for (int spin = 0; spin < 20; ++spin) {
          drainClients();
          std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
      }
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      drainClients();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done() && std::none_of(players.begin(), players.end(), [](const Player& p) { return p.lost; });
  };
  auto all = [&](auto pred) { return std::all_of(players.begin(), players.end(), pred); };
  std::size_t next = 0;
  auto connect = [&](Player& p) {
    p.peer = enet_host_connect(hosts[next++ / kPerHost], &target, kChannelCount, 0);
    p.peer->data = &p;
  };
  if (!setUp(connect, [&] { return all([](const Player& p) { return p.connected; }); }, 0, 1)) return finish("connect");
  int created = 0;
  auto create = [&](Player& p) { send(p, CreateRoomMsg{std::to_string(created++), {2, true, true, {}}, {}}); };
  auto creatorsIn = [&] {
    for (int r = 0; r < kRooms; ++r) {
      if (!players[static_cast<std::size_t>(2 * r)].inRoom) return false;
    }
    return true;
  };
  if (!setUp(create, creatorsIn, 0, 2)) return finish("create");
  auto join = [&](Player& p) { send(p, JoinRandomMsg{}); };
  if (!setUp(join, [&] { return all([](const Player& p) { return p.inRoom; }); }, 1, 2)) return finish("join");
  auto car = [&](Player& p) { send(p, CreateObjectMsg{"Car", {}, {0, 0, 0, 1}}); };
  if (!setUp(car, [&] { return all([](const Player& p) { return p.viewId != 0; }); }, 0, 1)) return finish("cars");
  std::map<std::string, int> inRoom;
  for (const Player& p : players) ++inRoom[p.room];
  if (inRoom.size() != kRooms || std::any_of(inRoom.begin(), inRoom.end(), [](const auto& r) { return r.second != 2; })) {
    return finish("rooms");
  }

  std::vector<std::vector<std::uint8_t>> records;
  for (const auto& p : players) records.push_back(poseRecord(p.viewId));

  clockid_t serviceClock;
  pthread_getcpuclockid(serviceThread.native_handle(), &serviceClock);
  auto cpuNow = [&] {
    timespec ts{};
    clock_gettime(serviceClock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
  };
  const auto period = std::chrono::microseconds(1000000 / 30);
  auto nextTick = std::chrono::steady_clock::now();
  const long relayedBefore = relayed;
  double totalCpu = 0;
  for (auto _ : state) {
    const double before = cpuNow();
    // Players' ticks are spread over the service's tick, in eight bursts.
    for (std::size_t burst = 0; burst < 8; ++burst) {
      for (std::size_t i = burst; i < players.size(); i += 8) {
        enet_peer_send(players[i].peer, 1, enet_packet_create(records[i].data(), records[i].size(), 0));
      }
      for (ENetHost* host : hosts) enet_host_flush(host);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      drainClients();
    }
    nextTick += period;
    while (std::chrono::steady_clock::now() < nextTick) {
      drainClients();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const double used = cpuNow() - before;
    totalCpu += used;
    state.SetIterationTime(used);
  }
  const double ticks = static_cast<double>(state.iterations());
  const double cpuPerSecond = totalCpu / ticks * 30.0;  // fraction of one core at 30 ticks per second
  state.counters["rooms_per_core"] = kRooms / cpuPerSecond;
  state.counters["players_per_core"] = kPlayers / cpuPerSecond;
  state.counters["service_core_share"] = cpuPerSecond;
  state.counters["relayed_per_tick"] = static_cast<double>(relayed - relayedBefore) / ticks;
  finish(nullptr);
}
BENCHMARK(BM_RoomsAt30Hz)->UseManualTime()->Iterations(90)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nm::net

BENCHMARK_MAIN();
