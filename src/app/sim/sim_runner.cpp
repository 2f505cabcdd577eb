/*
 * Plays the players of one shard and gathers their records, either one after another in this
 * process or in child processes, at most jobs at a time. For the latter, runPlayers starts a child
 * per player through spawnWorker and spawnChild, waits for one to end, and lets collect read its
 * result file and clear up. In the child's role, runWorker plays a single player and writes that
 * file. Results therefore cross between processes only as JSON on disk, and the exit status
 * decides whether they are read.
 */
#include "sim_runner.h"

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <map>
#include <ostream>
#include <stdexcept>

#include "sim_player.h"

extern char** environ;

namespace nm::app::sim {

namespace {

using Clock = std::chrono::steady_clock;

std::string formatDuration(double seconds) {
  const long s = static_cast<long>(seconds + 0.5);
  char text[32];
  if (s >= 3600) {
    std::snprintf(text, sizeof text, "%ldh%02ldm", s / 3600, (s / 60) % 60);
  } else {
    std::snprintf(text, sizeof text, "%ldm%02lds", s / 60, s % 60);
  }
  return text;
}

class Progress {
public:
  Progress(std::ostream& out, bool terminal, std::size_t total) : out_(out), terminal_(terminal), total_(total) {}

  void playerDone(const PlayerResult& player) {
    // Goes up before the estimate below, which divides by it.
    ++done_;
    hours_ += player.playSeconds / 3600;
    if (!terminal_) return;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
    // Assumes that the remaining players take the average time so far: 3 of 12 done in 30 s leaves
    // 9 at 10 s each, so 90 s. The average is wall time per finished player, so parallel jobs are
    // already reflected in it.
    const double eta = elapsed / static_cast<double>(done_) * static_cast<double>(total_ - done_);
    char line[160];
    // The carriage return redraws the line in place, and the trailing spaces cover the end of a
    // slightly longer one before it.
    std::snprintf(line, sizeof line, "\rsim: %zu/%zu players, %.1f player-hours simulated, ETA %s   ", done_, total_,
                  hours_, formatDuration(eta).c_str());
    out_ << line << std::flush;
  }

  void finish() {
    if (terminal_ && done_ > 0) out_ << "\n" << std::flush;
  }

  double elapsed() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

private:
  std::ostream& out_;
  bool terminal_;
  std::size_t total_;
  std::size_t done_ = 0;
  double hours_ = 0;
  Clock::time_point start_ = Clock::now();
};

std::filesystem::path dataDirOf(const RunPlan& plan, int index) { return plan.workDir / ("player-" + std::to_string(index)); }
std::filesystem::path resultOf(const RunPlan& plan, int index) { return plan.workDir / ("player-" + std::to_string(index) + ".json"); }
std::filesystem::path logOf(const RunPlan& plan, int index) { return plan.workDir / ("player-" + std::to_string(index) + ".log"); }

PlayerPlan playerPlan(const RunConfig& config, int index) {
  return {.index = index, .sessions = config.sessions, .sessionMinutes = config.sessionMinutes, .seed = config.seed};
}

// Every digit a double needs, so that the worker plays exactly the minutes of the run.
std::string exactText(double value) {
  char text[40];
  // 17 significant digits bring a double back exactly; 0.1 goes out as 0.10000000000000001.
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

void freshFolder(const std::filesystem::path& dir) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
}

pid_t spawnWorker(const RunPlan& plan, int index) {
  // Clears what an earlier run in the same workDir may have left, so the player starts from an
  // empty folder.
  freshFolder(dataDirOf(plan, index));
  return spawnChild({plan.executable.string(), "sim-worker", "--player", std::to_string(index), "--sessions",
                     std::to_string(plan.config.sessions), "--session-minutes", exactText(plan.config.sessionMinutes),
                     "--run-seed", std::to_string(plan.config.seed), "--policy", plan.policyFile.string(), "--data",
                     dataDirOf(plan, index).string(), "--result", resultOf(plan, index).string()},
                    {}, logOf(plan, index));
}

// Call it only after the worker has exited with 0. Reading comes before the deletes, so a result
// that does not parse throws while the data folder, result and log are still there to look at.
PlayerResult collect(const RunPlan& plan, int index) {
  PlayerResult player = playerFromJson(nlohmann::json::parse(readFile(resultOf(plan, index))));
  std::filesystem::remove_all(dataDirOf(plan, index));
  std::filesystem::remove(resultOf(plan, index));
  std::filesystem::remove(logOf(plan, index));
  return player;
}

}  // namespace

// argv and envp only borrow the strings of args, extraEnvironment and environ, which must stay
// alive through the spawn, and both arrays must end in a null pointer. args must not be empty, and
// args[0] must be a path, as posix_spawn does not search PATH.
pid_t spawnChild(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment,
                 const std::filesystem::path& log) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  // Placed first because a lookup that takes the first match, like glibc's getenv, then finds the
  // extra value before an inherited one.
  for (const std::string& e : extraEnvironment) envp.push_back(const_cast<char*>(e.c_str()));
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string logText = log.string();
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, logText.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (failed != 0) throw std::runtime_error(std::string("cannot start ") + argv[0]);
  return pid;
}

int waitChild(pid_t child) {
  int status = 0;
  // A signal can interrupt the wait, so EINTR tries again. Any other error gives -1, as does a
  // child killed by a signal.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int usableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return 1;
}

std::filesystem::path makeScratchFolder(std::string_view name) {
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (!std::getenv("TMPDIR") && std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0) {
    base = "/dev/shm";
  }
  // mkdtemp replaces the six X in place, so pattern holds the real folder name afterwards.
  std::string pattern = (base / name).string() + "-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder under " + base.string());
  return pattern;
}

std::optional<Shard> parseShard(std::string_view text) {
  const auto slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  try {
    std::size_t used = 0;
    const std::string k(text.substr(0, slash)), n(text.substr(slash + 1));
    // stoi stops at the first character it cannot use, so used must reach the end: 2/4 passes,
    // 2/4x does not. Empty or oversized numbers throw and end in the catch as none.
    const int index = std::stoi(k, &used);
    if (used != k.size()) return std::nullopt;
    const int count = std::stoi(n, &used);
    if (used != n.size() || count < 1 || index < 1 || index > count) return std::nullopt;
    return Shard{index, count};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::vector<int> shardPlayers(int players, const Shard& shard) {
  std::vector<int> out;
  // Deals the players out in turn: shard 2 of 4 over 10 players gets 1, 5 and 9. Together the
  // shards cover each index once, and a shard is empty when its index exceeds the number of
  // players.
  for (int i = shard.index - 1; i < players; i += shard.count) out.push_back(i);
  return out;
}

// The policy argument serves only the in-process branch; workers load plan.policyFile themselves,
// so both must hold the same policy.
std::vector<PlayerResult> runPlayers(const RunPlan& plan, const Policy& policy, std::ostream& progressOut,
                                     bool progressIsTerminal, RunStats& stats) {
  const std::vector<int> players = shardPlayers(plan.config.players, plan.shard);
  std::filesystem::create_directories(plan.workDir);
  Progress progress(progressOut, progressIsTerminal, players.size());
  // Workers finish in any order; keying by player index brings the records back into ascending
  // order.
  std::map<int, PlayerResult> results;

  if (plan.jobs <= 1 || plan.executable.empty()) {
    for (int index : players) {
      freshFolder(dataDirOf(plan, index));
      PlayerResult player = simulatePlayer(playerPlan(plan.config, index), policy, dataDirOf(plan, index));
      std::filesystem::remove_all(dataDirOf(plan, index));
      progress.playerDone(player);
      results.emplace(index, std::move(player));
    }
  } else {
    std::map<pid_t, int> running;
    std::size_t next = 0;
    std::string failure;
    while (next < players.size() || !running.empty()) {
      while (failure.empty() && next < players.size() && static_cast<int>(running.size()) < plan.jobs) {
        const int index = players[next++];
        // A worker that cannot start stops the run once the running ones are collected, never orphaned.
        try {
          running.emplace(spawnWorker(plan, index), index);
        } catch (const std::exception& e) {
          failure = e.what();
        }
      }
      // Reached with nothing running when a start has failed or the last worker after a failure is
      // collected. Waiting without children would fail and hide the real cause.
      if (running.empty()) break;
      int status = 0;
      const pid_t pid = waitpid(-1, &status, 0);
      if (pid < 0) {
        if (errno == EINTR) continue;
        throw std::runtime_error("lost track of the workers");
      }
      const auto it = running.find(pid);
      // waitpid(-1) can also return a child started elsewhere in this process, which holds no slot
      // here.
      if (it == running.end()) continue;
      const int index = it->second;
      running.erase(it);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // The first failure is kept and stops new starts, while the loop goes on collecting the
        // workers still running.
        if (failure.empty()) failure = "player " + std::to_string(index) + " failed; see " + logOf(plan, index).string();
        continue;
      }
      PlayerResult player = collect(plan, index);
      progress.playerDone(player);
      results.emplace(index, std::move(player));
    }
    if (!failure.empty()) {
      progress.finish();
      throw std::runtime_error(failure);
    }
  }
  progress.finish();
  std::vector<PlayerResult> out;
  for (auto& [index, player] : results) {
    // These two add to what the caller's stats already hold, while wallSeconds is overwritten.
    stats.playSeconds += player.playSeconds;
    stats.cpuSeconds += player.cpuSeconds;
    out.push_back(std::move(player));
  }
  stats.wallSeconds = progress.elapsed();
  return out;
}

void runWorker(const PlayerPlan& plan, const std::filesystem::path& policyFile, const std::filesystem::path& dataDir,
               const std::filesystem::path& resultFile) {
  const Policy policy = loadPolicy(policyFile);
  const PlayerResult player = simulatePlayer(plan, policy, dataDir);
  writeFile(resultFile, toJson(player).dump() + "\n");
}

}  // namespace nm::app::sim
