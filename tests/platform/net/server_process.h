/*
 * Runs the server executable in a child process whose standard output feeds a pipe, so a test can
 * learn the port the system picked and read what the server printed. The constructor blocks until
 * the first line arrives and takes the port from it. stop() signals the child, drains the pipe and
 * reaps the process; the destructor calls it too, which has no effect once pid_ is 0.
 */
#pragma once
// Starts `nearmiss server` as a child process on a free loopback port and stops it again.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace nm::net::testing {

class ServerProcess {
public:
  // Empty port() when the server did not come up.
  explicit ServerProcess(std::vector<std::string> extraArgs = {}) {
    std::vector<std::string> args = {NEARMISS_EXECUTABLE, "server", "--bind", "127.0.0.1", "--port", "0"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must be complete before this loop: growing it
    // afterwards could move them.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds the write end open, reading cannot reach end of file after the child
    // exits.
    close(fds[1]);
    if (spawned != 0) {
      close(fds[0]);
      pid_ = 0;
      return;
    }
    out_ = fdopen(fds[0], "r");
    const std::string line = readLine();
    const auto colon = line.rfind(':');
    const auto paren = line.find(" (");
    if (line.starts_with("room service listening on") && colon != std::string::npos && paren > colon) {
      // The port is the text between the last colon and " (": ":40123 (" gives 40123.
      port_ = static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1, paren - colon - 1)));
    }
  }

  ~ServerProcess() { stop(); }

  std::uint16_t port() const { return port_; }

  // Asks the server to stop; returns its exit status and the rest of what it printed.
  int stop(std::string* output = nullptr) {
    if (pid_ == 0) return -1;
    kill(pid_, SIGTERM);
    std::string rest;
    // Draining before waitpid keeps a child that prints a lot from blocking on a full pipe. A
    // blank line still holds its newline, so an empty string means end of file.
    for (std::string line = readLine(); !line.empty(); line = readLine()) rest += line;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    if (out_) fclose(out_);
    out_ = nullptr;
    if (output) *output = rest;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

private:
  std::string readLine() {
    std::string line;
    if (!out_) return line;
    for (int c = std::fgetc(out_); c != EOF; c = std::fgetc(out_)) {
      line.push_back(static_cast<char>(c));
      if (c == '\n') break;
    }
    return line;
  }

  pid_t pid_ = 0;
  FILE* out_ = nullptr;
  std::uint16_t port_ = 0;
};

}  // namespace nm::net::testing
