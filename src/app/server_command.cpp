/*
 * Runs the room service in the foreground until SIGINT or SIGTERM and, when a score store is
 * named, a leaderboard beside it. The parsed options go to runServer, which takes the
 * leaderboard's memory out of the budget, opens the store and binds both ports before it installs
 * the signal handlers. The rooms then run on the calling thread and the leaderboard on a second
 * one, both watching one stop flag. At the end the thread is joined and the verify pool destroyed
 * before the statistics are printed, because the figures for child processes depend on that order.
 */
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <thread>

#include "command_failure.h"
#include "build_info.h"
#include "cli_values.h"
#include "commands.h"
#include "leaderboard/leaderboard_host.h"
#include "platform/net/server/enet_server.h"
#include "platform/resources/content_hash.h"

namespace nm::app {
namespace {

std::atomic<bool> stopRequested{false};

// A signal handler may do very little; storing to a lock-free atomic is allowed, while printing or
// locking is not. The loops do the actual stopping when they see the flag.
extern "C" void requestStop(int) { stopRequested.store(true); }

// The cores this process may run on (taskset and cgroups narrow them), at least one.
std::size_t usableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  // Falls back to the hardware's count when the mask cannot be read. That count may be 0 when
  // unknown, hence the floor of 1. A process held to 4 of 16 cores gets 4.
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return std::max(1u, std::thread::hardware_concurrency());
  return static_cast<std::size_t>(std::max(1, CPU_COUNT(&cores)));
}

// The leaderboard beside the room service: where it keeps its tables and how it drives uploads again.
struct LeaderboardOptions {
  std::string where;  // empty: no leaderboard
  // Worked out when the options object is made, which is when the command is registered;
  // --verify-jobs overwrites it.
  std::size_t verifyJobs = usableCores();
  std::size_t queueMiB = 16;
  std::size_t maxPeers = 32;
  leaderboard::LeaderboardConfig config;
};

// A re-drive slower than this is killed: a half-hour race drives again in seconds.
constexpr std::chrono::seconds kCheckLimit{120};
// With --port 0, the room service and the leaderboard take a free pair of neighbouring ports.
constexpr int kPortPairTries = 20;

// What the leaderboard may hold: its queue and its transport, out of the service's memory budget.
std::size_t leaderboardBytes(const LeaderboardOptions& options) {
  // Shifting by 20 turns MiB into bytes: 16 becomes 16,777,216. runServer uses this sum both for
  // its check and for the subtraction, so the two agree.
  return (options.queueMiB << 20) + leaderboard::LeaderboardHost::heldBytesAtMost(options.maxPeers);
}

// The link names the running binary whatever the working directory or the way it was called, so
// the re-drives use the same executable.
std::string executablePath() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) failCommand("server", "cannot find its own executable to drive uploads again: " + error.message());
  return self.string();
}

// Starts the room service and, when asked, the leaderboard on the next port.
void start(const net::ServerConfig& config, std::size_t boardPeers, std::unique_ptr<net::EnetServer>& rooms,
           std::unique_ptr<leaderboard::LeaderboardHost>& board) {
  // Zero peers is the caller's way of saying there is no leaderboard.
  const bool withBoard = boardPeers > 0;
  std::string error;
  // Trying again helps only when the system picks the port; a fixed port would meet the same
  // neighbour each time.
  const int tries = withBoard && config.port == 0 ? kPortPairTries : 1;
  for (int i = 0; i < tries; ++i) {
    // The assignment destroys the server of the previous try before the new one starts.
    rooms = std::make_unique<net::EnetServer>();
    // Ends the command at once, even with tries left: only trouble with the second port leads to
    // another try.
    if (!rooms->start(config, error)) failCommand("server", error);
    if (!withBoard) return;
    board = std::make_unique<leaderboard::LeaderboardHost>();
    // The port after this one would be 65536, which the cast below would turn into 0. With --port
    // 0 the loop tries for another pair; with --port 65535 the single try ends in this error.
    if (rooms->port() == 65535) {
      error = "the leaderboard needs the port after the room service's; 65535 has none";
      continue;
    }
    const auto boardPort = static_cast<std::uint16_t>(rooms->port() + leaderboard::kPortOffset);
    // On success both services are left in the caller's pointers. On failure the error stays set
    // for the next try to replace or for the line after the loop to report.
    if (board->start(config.bindAddress, boardPort, boardPeers, config.limits.peersPerAddress, error)) return;
  }
  failCommand("server", error);
}

// User and system time together: 2.5 s of user time and 1.25 s of system time give 3.75.
double cpuSeconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// With what the service and its re-drives (every one waited for) used: the operator sizes the pool by it.
void printBoardStats(const leaderboard::LeaderboardStats& stats) {
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  // Counts only children that have ended and been waited for, so this must run after the pool is
  // gone. Linux gives ru_maxrss in KiB, so the shift by 10 prints MiB, and for children it is the
  // largest single process, not a sum.
  getrusage(RUSAGE_CHILDREN, &children);
  std::cout << "leaderboard stopped: " << stats.uploads << " uploads taken, " << stats.verified << " driven again, "
            << stats.recorded << " scores recorded, " << stats.refused << " refused, " << stats.busy
            << " answered busy, peak queue " << stats.peakQueued << " uploads (" << (stats.peakQueueBytes >> 10)
            << " KiB); service peak RSS " << (self.ru_maxrss >> 10) << " MiB, CPU " << std::fixed
            << std::setprecision(2) << cpuSeconds(self) << " s; re-drives peak RSS " << (children.ru_maxrss >> 10)
            << " MiB each, CPU " << cpuSeconds(children) << " s" << std::endl;
}

// Takes both arguments by value, since it lowers the budget and fills in the leaderboard's
// configuration on its own copies.
void runServer(net::ServerConfig config, LeaderboardOptions board) {
  const bool withBoard = !board.where.empty();
  std::unique_ptr<leaderboard::ScoreStore> store;
  if (withBoard) {
    // Equality is refused too, as it would leave the rooms nothing, and the check keeps the
    // unsigned subtraction below from wrapping. With the default queue of 16 MiB, --memory-budget
    // 16 is therefore refused once a leaderboard is asked for.
    if (leaderboardBytes(board) >= config.limits.memoryBudgetBytes) {
      failCommand("server", "--memory-budget must exceed the leaderboard's " + std::to_string(leaderboardBytes(board) >> 20) +
           " MiB (its queue and its peers' uploads)");
    }
    // The rooms get what remains, so both services together are held to the one budget the
    // operator gave.
    config.limits.memoryBudgetBytes -= leaderboardBytes(board);
    std::string error;
    // Opened before a port is bound, so a store that does not open ends the command before anyone
    // can connect.
    store = leaderboard::openScoreStore(board.where, error);
    if (!store) failCommand("server", error);
    // The leaderboard gets the game version the rooms admit, and the build id and content hash of
    // this very executable, which is also the one that drives the uploads again.
    board.config.gameVersion = config.limits.gameVersion;
    board.config.buildId = std::string(buildId());
    board.config.contentHash = contentHash(contentDir());
    board.config.queueBytes = board.queueMiB << 20;
  }
  std::unique_ptr<net::EnetServer> server;
  std::unique_ptr<leaderboard::LeaderboardHost> boardHost;
  start(config, withBoard ? board.maxPeers : 0, server, boardHost);
  // Cleared before the handlers are installed; clearing it afterwards could lose a signal that had
  // just arrived.
  stopRequested.store(false);
  std::signal(SIGINT, requestStop);
  std::signal(SIGTERM, requestStop);
  // Tests wait for this line to learn the port.
  std::cout << "room service listening on " << config.bindAddress << ":" << server->port() << " (game version "
            << config.limits.gameVersion << ")" << std::endl;
  // Declared after the store and the host, which the service refers to, so that pool and service
  // are destroyed before them.
  std::unique_ptr<leaderboard::VerifyPool> pool;
  std::unique_ptr<leaderboard::LeaderboardService> service;
  std::thread boardThread;
  if (withBoard) {
    const std::string self = executablePath();
    // The lambda keeps its own copy of the path, as it is called from the pool long after this
    // block has ended.
    pool = std::make_unique<leaderboard::VerifyPool>(board.verifyJobs, [self](std::span<const std::uint8_t> replay) {
      return leaderboard::checkInChild(self, replay, kCheckLimit);
    });
    service = std::make_unique<leaderboard::LeaderboardService>(board.config, *store, *pool, *boardHost);
    // std::endl flushes, so a reader on a pipe sees the line at once.
    std::cout << "leaderboard listening on " << config.bindAddress << ":" << boardHost->port() << " ("
              << (board.where.starts_with("redis://") ? board.where : "SQLite " + board.where) << ", "
              << pool->workers() << " verify jobs)" << std::endl;
    // The thread uses locals of this function by reference, so it must be joined before the
    // function returns.
    boardThread = std::thread([&] { boardHost->run(*service, stopRequested); });
  }
  // Blocks here until the stop flag is set.
  server->run(stopRequested);
  const auto& stats = server->rooms().stats();
  std::cout << "room service stopped: " << stats.roomsCreated << " rooms created, " << stats.playersJoined
            << " players joined, " << stats.malformed << " malformed messages" << std::endl;
  if (withBoard) {
    // The host's loop uses the service, and the service uses the pool, so the loop has to end
    // before the pool goes.
    boardThread.join();
    // Destroyed ahead of the statistics so that the resource use of its child processes is
    // complete when it is read.
    pool.reset();
    printBoardStats(service->stats());
  }
}

}  // namespace

// The app options are not used, and the texts of this command are in English only.
void addServerCommand(CLI::App& app, const AppOptions&) {
  auto config = std::make_shared<net::ServerConfig>();
  auto board = std::make_shared<LeaderboardOptions>();
  // The limits are kept in milliseconds and bytes but typed in seconds and MiB, so these two hold
  // the typed units until the callback converts them.
  auto idleSeconds = std::make_shared<std::uint32_t>(config->limits.idleTimeoutMs / 1000);
  auto budgetMiB = std::make_shared<std::size_t>(config->limits.memoryBudgetBytes >> 20);
  CLI::App* command = app.add_subcommand("server", "Run the room service for online matches");
  // The figures in this text are computed from the default configuration at registration, so
  // options on the same command line do not change them.
  command->footer(
      "Memory: every byte peers make the service hold (unfinished and waiting messages, properties, kept\n"
      "calls) counts against --memory-budget. While it is exceeded, the peers holding more than their share\n"
      "(the budget over the number of peers) are disconnected, the heaviest first. The largest legal message\n"
      "is " + std::to_string(net::kLargestMessageBytes >> 10) + " KiB; a peer never holds more than " +
      std::to_string(net::maxHeldBytesPerPeer(config->limits) >> 10) + " KiB while it keeps to the rules.\n"
      "Matchmaking: a random join is offered only the rooms made in the last " +
      std::to_string(config->limits.offerMs / 1000) + " s (a player still looking makes a new one); a room that\n"
      "fills and in which not every player has created an object within " +
      std::to_string(config->limits.startTimeoutMs / 1000) + " s is closed, its players taken out.\n"
      "Leaderboard: on the next port (--port + 1). A signed-in player's upload is queued, driven again by\n"
      "`nearmiss replay` in a process of its own, and its score kept only when the race ends as recorded on\n"
      "this build and content; every other upload is kept as a refusal with its reason. Its queue\n"
      "(--upload-queue) and its peers' uploads in transit (" +
      std::to_string(leaderboard::LeaderboardHost::heldBytesAtMost(1) >> 10) +
      " KiB for each of --leaderboard-peers) come out of --memory-budget.\n");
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
  // An empty value means no leaderboard to runServer, so the check refuses one that was typed.
  command->add_option("--leaderboard", board->where,
                      "Also keep high scores, each driven again before it counts: a SQLite file, or redis://HOST:PORT")
      ->check(cli::nonEmpty());
  command->add_option("--verify-jobs", board->verifyJobs,
                      "Uploads driven again at once, each in a process of its own (default: the usable cores)")
      ->check(cli::integerIn(1, 256));
  command->add_option("--upload-queue", board->queueMiB, "MiB of uploads waiting or being driven again")
      ->capture_default_str()
      ->check(cli::integerIn(1, 1024));
  command->add_option("--uploads-per-hour", board->config.uploadsPerHour, "Uploads one player may make in an hour")
      ->capture_default_str()
      ->check(cli::integerIn(1, 100'000));
  command->add_option("--queued-per-player", board->config.queuedPerPlayer,
                      "Uploads of one player waiting or being driven again")
      ->capture_default_str()
      ->check(cli::integerIn(1, 1000));
  // At least 1, because start reads zero peers as no leaderboard at all.
  command->add_option("--leaderboard-peers", board->maxPeers,
                      "Most connections to the leaderboard at once (an uploader holds one until its verdict)")
      ->capture_default_str()
      ->check(cli::integerIn(1, 4095));
  command->callback([config, board, idleSeconds, budgetMiB] {
    // The largest accepted value, 86,400 s, becomes 86,400,000 ms, which fits in 32 bits.
    config->limits.idleTimeoutMs = *idleSeconds * 1000;
    config->limits.memoryBudgetBytes = *budgetMiB << 20;
    runServer(*config, *board);
  });
}

}  // namespace nm::app
