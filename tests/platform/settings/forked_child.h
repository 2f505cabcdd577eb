#pragma once
// Runs a check in a forked child, for what must not touch the test process: a file-size limit, another
// user id. The child's body returns an empty text on success, else what went wrong.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace nm::testing {

inline std::string inForkedChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    close(fds[0]);
    const std::string failure = body();
    if (!failure.empty()) (void)!write(fds[1], failure.data(), failure.size());
    _exit(failure.empty() ? 0 : 1);
  }
  close(fds[1]);
  std::string failure;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) failure.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "the child died of signal " + std::to_string(WTERMSIG(status)) + " " + failure;
  if (WEXITSTATUS(status) != 0 && failure.empty()) return "the child failed";
  return failure;
}

}  // namespace nm::testing
