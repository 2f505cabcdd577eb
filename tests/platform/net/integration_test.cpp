// Two client threads meet through a `nearmiss server` process on loopback.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "phone.h"
#include "platform/core/log.h"
#include "platform/net/enet_transport.h"
#include "platform/net/server/enet_server.h"
#include "server_process.h"

namespace nm::net {
namespace {

using namespace std::chrono_literals;
using testing::Phone;
using testing::ServerProcess;

// Services the phone until `done` holds or 15 s pass.
template <class Done>
bool serviceUntil(Phone& phone, Done done) {
  // A lost message ends in a named failure instead of a hung test. The condition is tested before
  // the deadline, and it runs on the thread that services the phone, so it may read the client's
  // state without a lock.
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    phone.client.service();
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

TEST(ServerIntegration, TwoClientsMeetAndExchangePropertiesKeptCallsAndStreams) {
  ServerProcess server;
  ASSERT_NE(server.port(), 0) << "the server did not start";
  const ConnectionSettings settings{"127.0.0.1", server.port()};

  // These are read by one thread while the other writes them, hence atomic. The plain variables
  // below are each written by one thread and read after both have been joined.
  std::atomic<bool> roomReady{false}, bobDone{false};
  std::atomic<int> posesHeard{0};
  std::string adaFailure, bobFailure, startTimerSawName;
  bool adaSawBobsWheel = false;

  std::thread ada([&] {
    Phone phone(std::make_unique<EnetTransport>(), "Ada");
    NetView lobby(1);
    phone.client.attachView(lobby);
    phone.client.setLocalPlayerCustomProperties({{"Name", "Ada"}});
    phone.client.setSerializationRate(30);
    phone.client.connect(settings, "v1");
    // The cast lets one statement record the failed stage and leave the thread.
    if (!serviceUntil(phone, [&] { return phone.client.isConnected(); })) return void(adaFailure = "connect");
    phone.matchInto("555");
    if (!serviceUntil(phone, [&] { return phone.client.inRoom(); })) return void(adaFailure = "create");
    // Sent before Bob is in the room, so he can receive it only because the service keeps it for
    // later joiners.
    lobby.rpc("StartTimer", RpcTarget::AllKept);
    phone.client.createObject("Car 1", {0, 0, 0}, {0, 0, 0, 1});
    if (!serviceUntil(phone, [&] { return !phone.objects.empty(); })) return void(adaFailure = "object");
    // The view takes its id and owner from the object the service announced, so both clients
    // address the same car.
    NetView car(phone.objects[0].viewId, phone.objects[0].ownerPlayer);
    phone.client.attachView(car);
    float z = 0;
    car.setStreamHandler([&](NetStream& s) {
      // z grows with each record, which lets the receiver tell a newer pose from a repeated one.
      s.sendNext(NetVector3{0, 0, z += 1});
      s.sendNext(NetQuaternion{0, 0, 0, 1});
      s.sendNext(NetVector3{0, 0.5f, 0});
    });
    // Holds Bob back until the room, the kept call and the car exist; without it he could be the
    // one to create the room.
    roomReady = true;
    if (!serviceUntil(phone, [&] {
          // Null until the second player has joined, and his property may arrive later still, so
          // both are checked.
          const NetPlayer* bob = phone.client.player(2);
          return bob && bob->customProperties.contains("SelectedWheel");
        })) {
      return void(adaFailure = "Bob's properties");
    }
    adaSawBobsWheel = *phone.client.player(2)->customProperties.at("SelectedWheel").get<std::int32_t>() == 3;
    // Ada keeps servicing here, which is what sends the poses Bob is counting.
    serviceUntil(phone, [&] { return bobDone.load(); });
    phone.client.leaveRoom();
    serviceUntil(phone, [&] { return phone.saw("leftRoom"); });
  });

  std::thread bob([&] {
    Phone phone(std::make_unique<EnetTransport>(), "Bob");
    NetView lobby(1);
    phone.client.attachView(lobby);
    lobby.setRpcHandler("StartTimer", [&](const std::vector<NetValue>&, const RpcInfo&) {
      // Looks up Ada while the kept call is being handled: her name must already be known then, so
      // her properties have to arrive before the call.
      const NetPlayer* master = phone.client.player(1);
      startTimerSawName = master ? master->customProperties.at("Name").toText() : "";
    });
    std::unique_ptr<NetView> car;
    std::vector<CreatedObject> seen;
    phone.client.connect(settings, "v1");
    if (!serviceUntil(phone, [&] { return phone.client.isConnected() && roomReady.load(); })) {
      // Set on the early exits too, or Ada would wait out her full 15 seconds.
      bobDone = true;
      return void(bobFailure = "connect");
    }
    // Another name than Ada's, yet Bob must end up in her room; the one room in the final tally
    // confirms it.
    phone.matchInto("556");
    if (!serviceUntil(phone, [&] { return !phone.objects.empty(); })) {
      bobDone = true;
      return void(bobFailure = "join");
    }
    car = std::make_unique<NetView>(phone.objects[0].viewId, phone.objects[0].ownerPlayer);
    phone.client.attachView(*car);
    float lastZ = 0;
    car->setStreamHandler([&](NetStream& s) {
      NetVector3 position;
      // Counts a pose only if it is newer than the last, so ten counts mean ten different
      // positions.
      if (s.receiveNext(position) && position.z > lastZ) {
        lastZ = position.z;
        ++posesHeard;
      }
    });
    phone.client.setLocalPlayerCustomProperties({{"SelectedWheel", std::int32_t{3}}});
    if (!serviceUntil(phone, [&] { return posesHeard.load() >= 10; })) bobFailure = "poses";
    // Has to come before the wait for the removal: Ada leaves, and her car goes, only once this is
    // set.
    bobDone = true;
    if (!serviceUntil(phone, [&] { return phone.saw("removed:1000"); })) bobFailure += " removal";
  });

  ada.join();
  bob.join();
  EXPECT_EQ(adaFailure, "");
  EXPECT_EQ(bobFailure, "");
  EXPECT_EQ(startTimerSawName, "Ada");
  EXPECT_TRUE(adaSawBobsWheel);
  EXPECT_GE(posesHeard.load(), 10);

  std::string output;
  // The output is complete only after the server has stopped, and its closing line holds the
  // totals.
  EXPECT_EQ(server.stop(&output), 0);
  EXPECT_THAT(output, ::testing::HasSubstr("room service stopped: 1 rooms created, 2 players joined"));
}

TEST(ServerIntegration, AClientOfAnotherVersionIsRefused) {
  ServerProcess server;
  ASSERT_NE(server.port(), 0);
  LogCapture log;
  Phone phone(std::make_unique<EnetTransport>(), "Old");
  phone.client.connect({"127.0.0.1", server.port()}, "v2");
  ASSERT_TRUE(serviceUntil(phone, [&] { return !phone.events.empty(); }));
  EXPECT_THAT(phone.events[0], ::testing::HasSubstr("disconnected:version mismatch"));
  EXPECT_FALSE(phone.client.isConnected());
  EXPECT_TRUE(log.contains("version mismatch"));
}

TEST(EnetServer, RefusesPeersBeyondTheLimitPerAddress) {
  ServerConfig config;
  config.bindAddress = "127.0.0.1";
  // Port 0 lets the system pick a free port; server.port() then tells the clients which one.
  config.port = 0;
  config.limits.peersPerAddress = 1;
  EnetServer server;
  std::string error;
  ASSERT_TRUE(server.start(config, error)) << error;
  NetClient first(std::make_unique<EnetTransport>()), second(std::make_unique<EnetTransport>());
  first.connect({"127.0.0.1", server.port()}, "v1");
  second.connect({"127.0.0.1", server.port()}, "v1");
  // Runs for a fixed time instead of stopping at the first connection, so a second peer let in
  // late would still be caught.
  const auto until = std::chrono::steady_clock::now() + 500ms;
  while (std::chrono::steady_clock::now() < until) {
    server.service(1);
    first.service();
    second.service();
  }
  // Either client may get there first, so the test asks only that exactly one is connected.
  EXPECT_NE(first.isConnected(), second.isConnected());
  EXPECT_EQ(server.rooms().peerCount(), 1u);
}

}  // namespace
}  // namespace nm::net
