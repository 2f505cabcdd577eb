#include <atomic>
#include <csignal>
#include <iostream>
#include <memory>

#include "cli_values.h"
#include "commands.h"
#include "platform/net/server/enet_server.h"

namespace nm::app {
namespace {

std::atomic<bool> stopRequested{false};

extern "C" void requestStop(int) { stopRequested.store(true); }

void runServer(const net::ServerConfig& config) {
  net::EnetServer server;
  std::string error;
  if (!server.start(config, error)) {
    std::cerr << "nearmiss server: " << error << "\n";
    throw CLI::RuntimeError(1);
  }
  stopRequested.store(false);
  std::signal(SIGINT, requestStop);
  std::signal(SIGTERM, requestStop);
  // Tests wait for this line to learn the port.
  std::cout << "room service listening on " << config.bindAddress << ":" << server.port() << " (game version "
            << config.limits.gameVersion << ")" << std::endl;
  server.run(stopRequested);
  const auto& stats = server.rooms().stats();
  std::cout << "room service stopped: " << stats.roomsCreated << " rooms created, " << stats.playersJoined
            << " players joined, " << stats.malformed << " malformed messages" << std::endl;
}

}  // namespace

void addServerCommand(CLI::App& app, const AppOptions&) {
  auto config = std::make_shared<net::ServerConfig>();
  auto idleSeconds = std::make_shared<std::uint32_t>(config->limits.idleTimeoutMs / 1000);
  auto budgetMiB = std::make_shared<std::size_t>(config->limits.memoryBudgetBytes >> 20);
  CLI::App* command = app.add_subcommand("server", "Run the room service for online matches");
  command->footer(
      "Memory: every byte peers make the service hold (unfinished and waiting messages, properties, kept\n"
      "calls) counts against --memory-budget. While it is exceeded, the peers holding more than their share\n"
      "(the budget over the number of peers) are disconnected, the heaviest first. The largest legal message\n"
      "is " + std::to_string(net::kLargestMessageBytes >> 10) + " KiB; a peer never holds more than " +
      std::to_string(net::maxHeldBytesPerPeer(config->limits) >> 10) + " KiB while it keeps to the rules.\n"
      "Matchmaking: a random join is offered only the rooms made in the last " +
      std::to_string(config->limits.offerMs / 1000) + " s (a player still looking makes a new one); a room that\n"
      "fills and in which not every player has created an object within " +
      std::to_string(config->limits.startTimeoutMs / 1000) + " s is closed, its players taken out.\n");
  command->add_option("--port", config->port, "UDP port to listen on (0: any free port)")
      ->capture_default_str()
      ->check(cli::integerIn(0, 65535));
  command->add_option("--max-rooms", config->limits.maxRooms, "Most rooms open at once")
      ->capture_default_str()
      ->check(cli::integerIn(1, 1'000'000));
  command->add_option("--bind", config->bindAddress, "IP address to listen on")
      ->capture_default_str()
      ->check(cli::nonEmpty());
  command->add_option("--game-version", config->limits.gameVersion, "The only game version admitted")
      ->capture_default_str()
      ->check(cli::nonEmpty());
  command->add_option("--peers-per-address", config->limits.peersPerAddress, "Most connections from one IP address")
      ->capture_default_str()
      ->check(cli::integerIn(1, 4095));
  command->add_option("--rooms-per-address", config->limits.openRoomsPerAddress,
                      "Most rooms waiting for players that one IP address may hold")
      ->capture_default_str()
      ->check(cli::integerIn(1, 1'000'000));
  command->add_option("--max-peers", config->limits.maxPeers, "Most connections at once")
      ->capture_default_str()
      ->check(cli::integerIn(1, 4095));
  command->add_option("--idle-timeout", *idleSeconds, "Seconds a greeted peer may stay outside a room")
      ->capture_default_str()
      ->check(cli::integerIn(1, 86'400));
  command->add_option("--memory-budget", *budgetMiB, "MiB that all peers together may make the service hold")
      ->capture_default_str()
      ->check(cli::integerIn(16, 1'048'576));
  command->callback([config, idleSeconds, budgetMiB] {
    config->limits.idleTimeoutMs = *idleSeconds * 1000;
    config->limits.memoryBudgetBytes = *budgetMiB << 20;
    runServer(*config);
  });
}

}  // namespace nm::app
