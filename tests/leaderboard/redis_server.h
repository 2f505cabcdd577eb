/*
 * Runs a real redis-server as a child process for as long as the object lives. The constructor
 * finds the executable, picks a port, forks and then polls until the server answers or about five
 * seconds of waits have passed. It reports no error itself: pid_ stays 0 when nothing was started,
 * so a test asks available() before it uses address().
 */
#pragma once
// A private redis-server on a free loopback port for one test, stopped and removed at the end. When
// redis-server is not installed, available() is false and skipReason() says so.

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/settings/temp_dir.h"

namespace nm::test {

class RedisServer {
public:
  RedisServer() {
    for (const char* candidate : {"/usr/bin/redis-server", "/usr/local/bin/redis-server"}) {
      // There is no break, so /usr/local/bin wins when both exist.
      if (access(candidate, X_OK) == 0) executable_ = candidate;
    }
    if (executable_.empty()) return;
    port_ = freePort();
    std::vector<std::string> args = {executable_, "--port", std::to_string(port_), "--bind", "127.0.0.1",
                                     "--save", "", "--appendonly", "no", "--dir", dir_.path().string()};
    // These pointers lead into the strings of args, which must stay unchanged until execv; the
    // null at the end is how execv finds the end of the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
      execv(argv[0], argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and stdio buffers the child
      // copied from the test process.
      _exit(127);
    }
    // Ready once it accepts a connection.
    for (int i = 0; i < 500 && !accepts(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~RedisServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Reaps the child, and does so before dir_ is destroyed, so the server is gone before its
      // working folder.
      waitpid(pid_, nullptr, 0);
    }
  }
  // A copy would signal and wait for the same process a second time.
  RedisServer(const RedisServer&) = delete;
  RedisServer& operator=(const RedisServer&) = delete;

  bool available() const { return pid_ > 0 && accepts(); }
  std::string skipReason() const {
    return executable_.empty() ? "redis-server is not installed (Debian: apt-get install redis-server)"
                               : "the private redis-server did not start";
  }
  std::string address() const { return "redis://127.0.0.1:" + std::to_string(port_); }

private:
  static int freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still 0 here, which makes the kernel choose a free one; getsockname then reads
    // back which.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
  }
  bool accepts() const {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
  }

  testing::TempDir dir_;
  std::string executable_;
  int port_ = 0;
  pid_t pid_ = 0;
};

}  // namespace nm::test
