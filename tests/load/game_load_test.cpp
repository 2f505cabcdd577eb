// Load: N headless phones (default 6, NEARMISS_LOAD_PHONES overrides), each a `nearmiss online` process
// running the whole game, matched in pairs through one `nearmiss server` on loopback; each pair races a
// short distance. Prints rooms, races finished and the server's CPU.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program; it hands the test's own environment on to the
// server.
extern char** environ;

namespace nm {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The room service as a child process whose id, port and CPU time this test reads.
class Server {
public:
  // Starts the server on port 0, so the system picks a free one, and learns which from the first
  // line it prints. Any failure leaves port_ at 0, which the test checks before it starts a phone.
  Server() {
    // Every phone here comes from one address.
    std::vector<std::string> args = {NEARMISS_EXECUTABLE, "server", "--bind", "127.0.0.1", "--port", "0",
                                     "--peers-per-address", "4000", "--rooms-per-address", "4000"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its copy of the write end, or the pipe would never report its end
    // after the server exits and stop() would wait forever.
    close(fds[1]);
    out_ = fdopen(fds[0], "r");
    const std::string line = readLine();
    const auto colon = line.rfind(':');
    const auto paren = line.find(" (");
    // The port stands between the last colon and the first " (", so a line with ":40123 (" gives
    // 40123. A colon after the bracket would leave port_ at 0.
    if (colon != std::string::npos && paren != std::string::npos && paren > colon) {
      port_ = std::stoi(line.substr(colon + 1, paren - colon - 1));
    }
  }
  ~Server() { stop(); }

  int port() const { return port_; }

  // User and system seconds the server has used so far.
  double cpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The process name is in brackets and may itself hold spaces or brackets, so the text is cut
    // after the last one. What follows starts at field 3, which is why the count does too.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; fields >> field; ++i) {
      // Fields 14 and 15 are user and system time in clock ticks; at 100 ticks a second, 250 of
      // them are 2.5 s.
      if (i == 14 || i == 15) ticks += std::stod(field);
      if (i == 15) break;
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

  // Stops the server and returns its closing line.
  std::string stop() {
    // The destructor calls this again after the test has, and pid_ at 0 makes the second call do
    // nothing.
    if (pid_ == 0) return {};
    kill(pid_, SIGTERM);
    std::string rest;
    // Reads to the end of the pipe before waiting, so the server cannot block on a full pipe while
    // it closes down. A blank line still holds its newline, so an empty string means the end.
    for (std::string line = readLine(); !line.empty(); line = readLine()) rest += line;
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
    fclose(out_);
    return rest;
  }

private:
  std::string readLine() {
    std::string line;
    for (int c = std::fgetc(out_); out_ && c != EOF; c = std::fgetc(out_)) {
      line.push_back(static_cast<char>(c));
      if (c == '\n') break;
    }
    return line;
  }

  pid_t pid_ = 0;
  FILE* out_ = nullptr;
  int port_ = 0;
};

// An exit code of -1 stands for a phone that could not be started or did not exit by itself.
struct PhoneRun {
  int exitCode = -1;
  std::string out;
};

// Runs one phone to its end and blocks until then, so each call needs its own thread. The
// arguments pass through a shell unquoted, so they must hold no spaces or shell characters within
// a value.
PhoneRun runPhone(const std::string& args) {
  PhoneRun run;
  if (FILE* pipe = popen((std::string(NEARMISS_EXECUTABLE) + " " + args + " 2>&1").c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return run;
}

TEST(GameLoad, PhonesRaceInPairsThroughOneServer) {
  const char* override = std::getenv("NEARMISS_LOAD_PHONES");
  // Phones race in pairs, so the number is rounded down to even and is at least 2: 7 gives 6, and
  // 1 gives 2.
  const int phones = override ? std::max(2, std::atoi(override) / 2 * 2) : 6;
  const fs::path root = fs::temp_directory_path() / ("nearmiss_game_load_" + std::to_string(::getpid()));
  fs::remove_all(root);

  Server server;
  ASSERT_NE(server.port(), 0);
  const auto started = Clock::now();
  std::vector<std::future<PhoneRun>> runs;
  for (int i = 0; i < phones; ++i) {
    const std::string args = "--data-dir " + (root / std::to_string(i)).string() + " online --json --name Phone" +
                             std::to_string(i) + " --server 127.0.0.1:" + std::to_string(server.port()) +
                             " --distance 300 --seconds 60 --linger 30";
    // The async policy gives each phone its own thread at once; without it the call may be put off
    // until get(), and a creator would wait for a partner not yet started.
    runs.push_back(std::async(std::launch::async, runPhone, args));
    // Each creator has its room before its partner looks for one.
    std::this_thread::sleep_for(std::chrono::milliseconds(i % 2 == 0 ? 1500 : 300));
  }
  int finished = 0;
  long records = 0;
  for (auto& run : runs) {
    const PhoneRun done = run.get();
    // The summary is the last JSON object that starts a line, after whatever the phone logged.
    // With no such line the whole output is parsed, which covers a summary with nothing before it.
    const auto start = done.out.rfind("\n{");
    const auto summary =
        nlohmann::json::parse(start == std::string::npos ? done.out : done.out.substr(start + 1), nullptr, false);
    // Text that is not JSON comes back as a discarded value instead of an exception, and this must
    // be tested before value(), which throws on anything but an object.
    if (done.exitCode == 0 && !summary.is_discarded() && summary.value("finished", false)) {
      ++finished;
      records += summary.value("opponentRecords", 0);
    } else {
      ADD_FAILURE() << "a phone did not finish its race:\n" << done.out;
    }
  }
  const double wall = std::chrono::duration<double>(Clock::now() - started).count();
  // Read before stop(), because the server's /proc entry is gone once it has been waited for.
  const double cpu = server.cpuSeconds();
  const std::string closing = server.stop();
  std::printf("game load: %d phones in %.1f s; %d races finished; %ld opponent state records heard\n", phones, wall,
              finished, records);
  std::printf("game load: server CPU %.2f s (%.1f %% of one core); %s", cpu, 100 * cpu / wall, closing.c_str());
  EXPECT_EQ(finished, phones);
  // Each pair shares one room, so 6 phones must make the server report 3 rooms created.
  EXPECT_NE(closing.find(std::to_string(phones / 2) + " rooms created"), std::string::npos) << closing;
  fs::remove_all(root);
}

}  // namespace
}  // namespace nm
