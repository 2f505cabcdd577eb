#include "platform/net/server/enet_server.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "fragment_holder.h"
#include "phone.h"
#include "platform/core/log.h"
#include "platform/net/enet_library.h"
#include "platform/net/enet_transport.h"

namespace nm::net {
namespace {

using namespace std::chrono_literals;

TEST(EnetServer, PeersHoldingUnfinishedMessagesAreCutBackToTheMemoryBudget) {
  LogCapture log;
  ServerConfig config;
  config.bindAddress = "127.0.0.1";
  config.port = 0;
  config.limits.peersPerAddress = 64;
  config.limits.memoryBudgetBytes = 4 * 1024 * 1024;
  EnetServer server;
  std::string error;
  ASSERT_TRUE(server.start(config, error)) << error;

  testing::Phone honest(std::make_unique<EnetTransport>(), "honest");
  honest.client.connect({"127.0.0.1", server.port()}, "v1");
  std::vector<std::unique_ptr<testing::FragmentHolder>> holders;
  for (int i = 0; i < 24; ++i) holders.push_back(std::make_unique<testing::FragmentHolder>(server.port()));
  auto serviceFor = [&](std::chrono::milliseconds span, auto&& each) {
    for (const auto until = std::chrono::steady_clock::now() + span; std::chrono::steady_clock::now() < until;) {
      server.service(1);
      honest.client.service();
      each();
    }
  };
  serviceFor(300ms, [&] {
    for (auto& holder : holders) holder->connect();
  });
  ASSERT_TRUE(honest.client.isConnected());
  const std::size_t connected = server.rooms().peerCount();
  ASSERT_EQ(connected, holders.size() + 1);

  // Each holder makes the service allocate most of a largest message: 24 of them are five times the budget.
  // One at a time, so that the loopback socket's buffer takes every first flight of fragments.
  for (auto& holder : holders) {
    holder->holdFragments(kLargestMessageBytes - 64 * 1024);
    serviceFor(20ms, [] {});
  }

  const auto& stats = server.rooms().stats();
  EXPECT_GT(stats.peakHeldBytes, config.limits.memoryBudgetBytes) << "the holders never held their messages";
  EXPECT_LE(server.rooms().heldBytes(), config.limits.memoryBudgetBytes);
  EXPECT_GE(stats.budgetDropped, holders.size() - config.limits.memoryBudgetBytes / (kLargestMessageBytes / 2));
  EXPECT_TRUE(log.contains("over its share"));

  // The honest peer, holding nothing, was never a candidate and still plays.
  honest.matchInto("r");
  serviceFor(300ms, [] {});
  EXPECT_TRUE(honest.saw("created"));
}


// ENet completes at most one connection per service call: a burst of connections must still be taken in
// one pass, or it piles up in the socket until the kernel drops datagrams and the peers time out.
TEST(EnetServer, OnePassTakesEveryConnectionOfABurst) {
  constexpr int kPeers = 300;
  ServerConfig config;
  config.bindAddress = "127.0.0.1";
  config.port = 0;
  config.limits.peersPerAddress = kPeers;
  EnetServer server;
  std::string error;
  ASSERT_TRUE(server.start(config, error)) << error;
  ensureEnetInitialised();
  ENetHost* phones = enet_host_create(nullptr, kPeers, kChannelCount, 0, 0);
  ASSERT_NE(phones, nullptr);
  phones->duplicatePeers = kPeers;
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = server.port();
  for (int i = 0; i < kPeers; ++i) ASSERT_NE(enet_host_connect(phones, &address, kChannelCount, 0), nullptr);
  enet_host_flush(phones);

  // The service answers every request; the phones take the answers and acknowledge them all at once.
  for (int i = 0; i < 20; ++i) server.service(1);
  int connected = 0;
  ENetEvent event;
  for (const auto until = std::chrono::steady_clock::now() + 5s; connected < kPeers && std::chrono::steady_clock::now() < until;) {
    if (enet_host_service(phones, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_CONNECT) ++connected;
  }
  ASSERT_EQ(connected, kPeers);
  enet_host_flush(phones);

  server.service(0);
  EXPECT_EQ(server.rooms().peerCount(), static_cast<std::size_t>(kPeers));
  enet_host_destroy(phones);
}

}  // namespace
}  // namespace nm::net
