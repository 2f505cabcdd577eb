// Load: uploads to one `nearmiss server --leaderboard`, each driven again in the worker pool. Replays of
// 8 races (4 seeds x 2 modes) are uploaded by U players at once (default 16, NEARMISS_LOAD_UPLOADERS
// overrides), each waiting for its verdict before the next, N uploads in all (default 160,
// NEARMISS_LOAD_UPLOADS) with --verify-jobs J (default 4, NEARMISS_LOAD_VERIFY_JOBS). Prints verified
// replays per second and per second per core, and the peak RSS of the service and of one re-drive.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include "app/executable_run.h"
#include "leaderboard/score_upload.h"
#include "platform/net/server_process.h"

namespace nm {
namespace {

using Clock = std::chrono::steady_clock;

int fromEnv(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text ? std::max(1, std::atoi(text)) : fallback;
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(LeaderboardLoad, UploadsAreDrivenAgainInThePool) {
  const int uploaders = fromEnv("NEARMISS_LOAD_UPLOADERS", 16);
  const int uploads = fromEnv("NEARMISS_LOAD_UPLOADS", 160);
  const int jobs = fromEnv("NEARMISS_LOAD_VERIFY_JOBS", 4);
  testing::TempDir dir;

  std::vector<std::vector<std::uint8_t>> replays;
  for (const std::string mode : {"one-way", "two-way"}) {
    for (const int seed : {1, 2, 3, 4}) {
      const auto file = dir / (mode + std::to_string(seed) + ".nmr");
      const auto raced = test::runExecutable({"--data-dir", (dir / "data").string(), "--seed", std::to_string(seed),
                                              "race", "--mode", mode, "--distance", "1500", "--record", file.string()});
      ASSERT_EQ(raced.status, 0) << raced.err;
      replays.push_back(readBytes(file));
    }
  }

  net::testing::ServerProcess server({"--leaderboard", (dir / "board.db").string(), "--verify-jobs",
                                      std::to_string(jobs), "--uploads-per-hour", "100000",
                                      "--peers-per-address", "64", "--leaderboard-peers", "64"});
  ASSERT_NE(server.port(), 0);
  const net::ConnectionSettings service{.host = "127.0.0.1", .port = server.port()};
  std::atomic<int> next{0}, recorded{0};
  const auto started = Clock::now();
  std::vector<std::thread> players;
  for (int p = 0; p < uploaders; ++p) {
    players.emplace_back([&, p] {
      for (int i = next++; i < uploads; i = next++) {
        const auto answer = leaderboard::uploadScore(service, "player" + std::to_string(p), replays[i % replays.size()]);
        if (answer.kind == leaderboard::UploadAnswer::Kind::Recorded) ++recorded;
        else ADD_FAILURE() << "upload " << i << " not recorded: " << answer.reason;
      }
    });
  }
  for (std::thread& player : players) player.join();
  const double wall = std::chrono::duration<double>(Clock::now() - started).count();
  std::string closing;
  EXPECT_EQ(server.stop(&closing), 0);
  std::printf("leaderboard load: %d uploads from %d players in %.1f s with %d verify jobs: %.1f verified replays/s, "
              "%.1f per core\n",
              uploads, uploaders, wall, jobs, recorded / wall, recorded / wall / jobs);
  std::smatch figures;
  const std::regex rss("service peak RSS (\\d+) MiB.*re-drives peak RSS (\\d+) MiB each, CPU ([0-9.]+) s");
  ASSERT_TRUE(std::regex_search(closing, figures, rss)) << closing;
  std::printf("leaderboard load: peak RSS %s MiB (service), %s MiB (one re-drive); re-drive CPU %.2f s per replay\n",
              figures[1].str().c_str(), figures[2].str().c_str(), std::stod(figures[3].str()) / uploads);
  EXPECT_EQ(recorded.load(), uploads);
}

}  // namespace
}  // namespace nm
