// A child process runs frames that write and commit; it is killed with SIGKILL at a random moment. Every
// frame it reported finished must be in the file with its exact values, and no frame may be half there.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "platform/settings/sqlite_settings_store.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

// These two environment variables hand the child its database path and the write end of the pipe.
// When both are set, this binary runs as the child.
constexpr const char* kChildDbVariable = "NEARMISS_CRASH_CHILD_DB";
constexpr const char* kChildFdVariable = "NEARMISS_CRASH_CHILD_FD";
constexpr int kSharedKeys = 9;

std::string frameKey(std::uint32_t frame, std::string_view what) {
  return "frame/" + std::to_string(frame) + "/" + std::string(what);
}
// Each value follows from the frame number, so the parent can work out what a frame must hold:
// frame 3 has the int 22, and the text 302 under shared/2.
std::int32_t frameInt(std::uint32_t frame) { return static_cast<std::int32_t>(frame * 7 + 1); }
// Starts one bit above 1.0f, and each frame takes the next bit pattern, so a value rounded on its
// way to disk shows up.
float frameFloat(std::uint32_t frame) { return std::bit_cast<float>(0x3f800001u + frame); }
std::string frameText(std::uint32_t frame) { return "frame " + std::to_string(frame) + " ünï '); --"; }
std::int32_t sharedInt(std::uint32_t frame, int k) { return static_cast<std::int32_t>(frame * 100 + k); }

// A race end's dozen writes: three keys of its own, nine that every frame overwrites.
void writeFrame(SettingsStore& store, std::uint32_t frame) {
  store.setInt(frameKey(frame, "int"), frameInt(frame));
  store.setFloat(frameKey(frame, "float"), frameFloat(frame));
  store.setString(frameKey(frame, "text"), frameText(frame));
  for (int k = 0; k < kSharedKeys; ++k) {
    const std::string key = "shared/" + std::to_string(k);
    // The kind depends on k alone: 0, 3 and 6 are ints, 1, 4 and 7 floats, 2, 5 and 8 strings.
    // sharedKeysFrom must split them the same way.
    if (k % 3 == 0) store.setInt(key, sharedInt(frame, k));
    if (k % 3 == 1) store.setFloat(key, static_cast<float>(sharedInt(frame, k)) + 0.25f);
    if (k % 3 == 2) store.setString(key, std::to_string(sharedInt(frame, k)));
  }
}

bool frameIsThere(const SettingsStore& store, std::uint32_t frame) {
  return store.getInt(frameKey(frame, "int"), -1) == frameInt(frame) &&
         std::bit_cast<std::uint32_t>(store.getFloat(frameKey(frame, "float"))) ==
             std::bit_cast<std::uint32_t>(frameFloat(frame)) &&
         store.getString(frameKey(frame, "text")) == frameText(frame);
}

// Not the opposite of frameIsThere: a frame with one or two of its three keys fails both, which is
// how a half-stored commit is caught.
bool frameIsAbsent(const SettingsStore& store, std::uint32_t frame) {
  return !store.hasKey(frameKey(frame, "int")) && !store.hasKey(frameKey(frame, "float")) &&
         !store.hasKey(frameKey(frame, "text"));
}

// Nine keys from the same frame show that a commit is also whole where it overwrites older values.
bool sharedKeysFrom(const SettingsStore& store, std::uint32_t frame) {
  for (int k = 0; k < kSharedKeys; ++k) {
    const std::string key = "shared/" + std::to_string(k);
    const bool same = k % 3 == 0   ? store.getInt(key, -1) == sharedInt(frame, k)
                      : k % 3 == 1 ? store.getFloat(key) == static_cast<float>(sharedInt(frame, k)) + 0.25f
                                   : store.getString(key) == std::to_string(sharedInt(frame, k));
    if (!same) return false;
  }
  return true;
}

// The child: the test binary started again with the variables set. Runs before main and never returns.
[[maybe_unused]] const bool kRanAsChild = [] {
  const char* db = std::getenv(kChildDbVariable);
  const char* fd = std::getenv(kChildFdVariable);
  // In an ordinary test run the variables are unset, so the initializer ends here and main goes on
  // to the tests.
  if (!db || !fd) return false;
  const int out = std::atoi(fd);
  auto store = SqliteSettingsStore::open(db);
  for (std::uint32_t frame = 0;; ++frame) {
    writeFrame(*store, frame);
    store->commit();
    // The report goes out only after commit has returned, so a number in the pipe promises that
    // its frame is stored.
    if (write(out, &frame, sizeof frame) != sizeof frame) std::_Exit(3);
  }
}();

// reported is kept apart because 0 is also a valid frame number.
struct Round {
  bool reported = false;
  std::uint32_t lastReported = 0;
};

Round runAndKill(const std::filesystem::path& db, std::mt19937& random) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    setenv(kChildDbVariable, db.c_str(), 1);
    setenv(kChildFdVariable, std::to_string(fds[1]).c_str(), 1);
    // The exec starts a fresh process, so SQLite isn't used in a forked copy of this one's state.
    execl("/proc/self/exe", "/proc/self/exe", "--gtest_filter=-*", static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  // The parent must drop its copy of the write end, or the draining loop below would never see end
  // of file after the child's death.
  close(fds[1]);
  Round round;
  std::uint32_t frame = 0;
  if (read(fds[0], &frame, sizeof frame) == sizeof frame) {
    round = {true, frame};
    // Waiting for the first report keeps the kill out of the start-up; the delay of 0 to 30 ms
    // then spreads it over the steps of a frame.
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30'000)(random)));
  }
  kill(child, SIGKILL);
  int status = 0;
  // Reports still in the pipe outlive the child, so they are drained after it is reaped to find
  // the last frame it announced.
  waitpid(child, &status, 0);
  while (read(fds[0], &frame, sizeof frame) == sizeof frame) round = {true, frame};
  close(fds[0]);
  return round;
}

TEST(SqliteSettingsStoreCrash, EveryReportedFrameSurvivesAKill) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  for (int roundIndex = 0; roundIndex < 20; ++roundIndex) {
    SCOPED_TRACE("round " + std::to_string(roundIndex));
    testing::TempDir dir;
    const auto db = dir / "settings.db";
    const Round round = runAndKill(db, random);
    ASSERT_TRUE(round.reported) << "the child reported no frame";

    auto store = SqliteSettingsStore::open(db);  // throws for a damaged file
    for (std::uint32_t f = 0; f <= round.lastReported; ++f) ASSERT_TRUE(frameIsThere(*store, f)) << "frame " << f;
    // The kill may fall after a commit and before its report: that frame is whole too.
    const std::uint32_t last = frameIsThere(*store, round.lastReported + 1) ? round.lastReported + 1 : round.lastReported;
    // The child reports a frame before it starts the next, so it is at most one commit ahead. If
    // 41 was reported and 42 is whole, 43 must have no key at all; if 42 isn't whole, it must have
    // none itself.
    EXPECT_TRUE(frameIsAbsent(*store, last + 1));
    EXPECT_TRUE(sharedKeysFrom(*store, last));
  }
}

}  // namespace
}  // namespace nm
