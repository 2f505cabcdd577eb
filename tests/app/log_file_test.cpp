// --log: the debug log a tester reads, with every placement the game requested.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "executable_run.h"
#include "log_file.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

using test::runExecutable;

// A file that cannot be opened reads as empty text, so a log that was never written fails the
// searches in the tests.
std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LogFile, ARaceWritesItsPlacementsToTheLogAndAnUnwritableLogIsOneLineAndStatusOne) {
  testing::TempDir dir;
  const std::string data = (dir / "data").string();
  const auto log = dir / "nearmiss.log";
  const auto run = runExecutable({"--data-dir", data, "--seed", "3", "--log", log.string(), "race", "--mode", "one-way",
                                  "--distance", "300"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string lines = slurp(log);
  EXPECT_NE(lines.find("info: ad bridge: "), std::string::npos) << lines;
  EXPECT_NE(lines.find("\"OpenWin\""), std::string::npos) << lines;

  // The parent folders do not exist and are not created for the log. The empty stdout checked
  // below shows that the refusal comes before the showroom prints anything.
  const auto refused = runExecutable({"--data-dir", data, "--log", (dir / "no" / "such" / "x.log").string(), "showroom"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("nearmiss: --log "), std::string::npos) << refused.err;
  EXPECT_EQ(refused.out, "");
}

TEST(LogFile, ControlsInALineAreEscapedSoTheyCannotDriveATerminal) {
  testing::TempDir dir;
  const auto path = dir / "nearmiss.log";
  {
    // The inner block destroys the log before the file is read back, so nothing is left in its
    // buffer.
    app::LogFile log(path.string());
    log.write(LogLevel::Info, "Joined room Bob\x1b]0;owned\x07\xff");
  }
  const std::string lines = slurp(path);
  EXPECT_EQ(lines.find('\x1b'), std::string::npos) << lines;
  // Only the control bytes and the byte that is not valid UTF-8 are rewritten; the printable part
  // of the sequence, "]0;owned", stays as it was.
  EXPECT_NE(lines.find("Joined room Bob\\u{1b}]0;owned\\u{7}\\u{ff}"), std::string::npos) << lines;
}

TEST(LogFile, AFifoWithoutAReaderIsRefusedAtOnceAndAFailedWriteIsReportedOnceWithStatusOne) {
  testing::TempDir dir;
  const std::string data = (dir / "data").string();
  const auto fifo = dir / "log.fifo";
  // Opening a FIFO for writing normally blocks until some process opens it for reading. None does
  // here, so a plain blocking open would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto refused = runExecutable({"--data-dir", data, "--log", fifo.string(), "showroom"});
  EXPECT_EQ(refused.status, 1);
  // Compared in full, so any extra line on stderr fails too.
  EXPECT_EQ(refused.err, "nearmiss: --log " + fifo.string() + ": a FIFO that no process reads\n");

  // On Linux /dev/full opens normally and then fails each write with "no space left", so this
  // reaches the write failure and not the refusal to open.
  const auto full = runExecutable({"--data-dir", data, "--seed", "3", "--log", "/dev/full", "race", "--mode",
                                   "one-way", "--distance", "300", "--json"});
  // The lost log alone makes the status 1, although the race itself completes.
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "nearmiss: --log /dev/full: cannot write (No space left on device); the rest of the log is lost\n");
  EXPECT_NE(full.out.find("\"money\""), std::string::npos) << "the race still ran and printed its result";
}

}  // namespace
}  // namespace nm
