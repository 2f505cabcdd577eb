/*
 * Writes the uploaded bytes to a scratch folder, runs the given executable on them in a forked
 * child and collects its stdout through a pipe until it closes or the limit passes. The child is
 * then reaped, killed first when it ran out of time, and its exit status and the JSON it printed
 * are weighed together. Failures of the service, the child or the race itself come back as a
 * CheckOutcome with a reason.
 */
#include "leaderboard/replay_check.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

namespace nm::leaderboard {
namespace {

using Clock = std::chrono::steady_clock;

// The verdict line is a few KiB; more is not the replay command speaking.
constexpr std::size_t kMaxOutputBytes = 256 * 1024;

CheckOutcome failure(std::string reason) { return CheckOutcome{.matches = false, .reason = std::move(reason)}; }

// A private folder, removed with what it holds when the check ends.
class ScratchFolder {
public:
  ScratchFolder() {
    // mkdtemp fills in the X's in place; when it fails path_ stays empty, which checkInChild()
    // tests before using it.
    std::string pattern = (std::filesystem::temp_directory_path() / "nearmiss-verify-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

// What the child printed on stdout until it closed it or the deadline passed; false when it passed.
bool readUntil(int fd, Clock::time_point deadline, std::string& out) {
  char buffer[4096];
  for (;;) {
    // Worked out afresh each round, so neither interrupts nor a trickle of output can stretch the
    // deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd wait{.fd = fd, .events = POLLIN, .revents = 0};
    const int ready = poll(&wait, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return false;
    if (ready < 0) return true;  // the pipe is gone: whatever was read is all there is
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    // Past the cap the bytes are still read but dropped, since a full pipe would block the child.
    if (out.size() < kMaxOutputBytes) out.append(buffer, static_cast<std::size_t>(n));
  }
}

CheckOutcome verdictOf(int status, const std::string& out) {
  const auto verdict = nlohmann::json::parse(out, nullptr, false);
  if (!verdict.is_object() || !verdict.contains("verdict")) {
    if (WIFSIGNALED(status)) return failure("the re-drive died of signal " + std::to_string(WTERMSIG(status)));
    return failure("the re-drive ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                   " and no verdict");
  }
  const std::string kind = verdict.value("verdict", "");
  // A match needs both the word and a zero exit; matches with status 1 falls through to the last
  // line as a failure.
  if (kind == "matches" && WIFEXITED(status) && WEXITSTATUS(status) == 0) return CheckOutcome{.matches = true};
  const std::string reason = verdict.value("reason", "");
  if (kind == "departs") {
    return failure("departs from its recording at step " + std::to_string(verdict.value("step", 0)) + ": " + reason);
  }
  return failure(kind == "refused" ? reason : "the re-drive said " + kind);
}

}  // namespace

CheckOutcome checkInChild(const std::string& executable, std::span<const std::uint8_t> replay,
                          std::chrono::milliseconds limit) {
  const ScratchFolder scratch;
  if (scratch.path().empty()) return failure("the service cannot make a scratch folder");
  const std::string file = (scratch.path() / "upload.nmr").string();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(replay.data()), static_cast<std::streamsize>(replay.size()));
    if (!out.flush()) return failure("the service cannot write the replay to drive it");
  }
  std::vector<std::string> args = {executable, "--lang", "en", "--data-dir", (scratch.path() / "data").string(),
                                   "replay", "--json", file};
  std::vector<char*> argv;
  // Built before the fork because allocating is not async-signal-safe; the pointers lead into
  // args, which must stay unchanged until execv.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int fds[2];
  // Close-on-exec, so that a check started by another worker does not hold this one's pipe open.
  if (pipe2(fds, O_CLOEXEC) != 0) return failure("the service cannot start a re-drive");
  const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec: other threads may hold locks.
    dup2(fds[1], STDOUT_FILENO);
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDERR_FILENO);
    // Closes the inherited descriptors above stderr, even those opened without close-on-exec.
    close_range(3, ~0U, 0);
    execv(argv[0], argv.data());
    // Reached only when execv fails; verdictOf() then reports status 127 and no verdict.
    _exit(127);
  }
  // While the parent held this end open, the read would never see end of file and each check would
  // last until its limit.
  close(fds[1]);
  if (devNull >= 0) close(devNull);
  if (pid < 0) {
    close(fds[0]);
    return failure("the service cannot start a re-drive");
  }
  std::string out;
  const bool ended = readUntil(fds[0], Clock::now() + limit, out);
  close(fds[0]);
  // Killed before the wait below, which would otherwise block until the child ended by itself.
  if (!ended) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  if (!ended) return failure("the re-drive took longer than " + std::to_string(limit.count() / 1000) + " s");
  return verdictOf(status, out);
}

}  // namespace nm::leaderboard
