#include <atomic>
#include <csignal>
#include <iostream>
#include <memory>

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
  CLI::App* command = app.add_subcommand("server", "Run the room service for online matches");
  command->add_option("--port", config->port, "UDP port to listen on (0: any free port)")
      ->capture_default_str()
      ->check(CLI::Range(0, 65535));
  command->add_option("--max-rooms", config->limits.maxRooms, "Most rooms open at once")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  command->add_option("--bind", config->bindAddress, "IP address to listen on")->capture_default_str();
  command->add_option("--game-version", config->limits.gameVersion, "The only game version admitted")
      ->capture_default_str();
  command->add_option("--peers-per-address", config->limits.peersPerAddress, "Most connections from one IP address")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  command->add_option("--max-peers", config->limits.maxPeers, "Most connections at once")
      ->capture_default_str()
      ->check(CLI::Range(1, 4095));
  command->callback([config] { runServer(*config); });
}

}  // namespace nm::app
