// Files named on the command line: only regular files, only up to the limit, and never a wait.

#include "app/bounded_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "app/input_script.h"
#include "executable_run.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

// The limit is 64 bytes and inclusive: a file of 64 is read whole, one of 65 is refused.
TEST(BoundedFile, ReadsARegularFileUpToTheLimitAndRefusesEverythingElse) {
  testing::TempDir dir;
  const auto small = dir / "small.txt", exact = dir / "exact.txt", large = dir / "large.txt";
  // Each temporary stream closes at the end of its statement, so the contents are on disk before
  // anything reads them.
  std::ofstream(small) << "1 A down\n";
  std::ofstream(exact) << std::string(64, 'x');
  std::ofstream(large) << std::string(65, 'x');
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    std::filesystem::path path;
    const char* error;  // empty: read whole
  };
  const Case cases[] = {
      {small, ""},
      {exact, ""},
      {large, "larger than 64 bytes"},
      {dir.path(), "a folder, not a file"},
      {"/dev/zero", "not a regular file"},
      {dir / "fifo", "not a regular file"},  // with no writer: must not wait for one
      {dir / "missing", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    const app::BoundedRead read = app::readBoundedFile(c.path, 64);
    if (*c.error == '\0') {
      ASSERT_TRUE(read.text) << read.error;
      EXPECT_EQ(read.text->size(), std::filesystem::file_size(c.path));
    } else {
      EXPECT_FALSE(read.text);
      // A refusal names the path first and then the reason, so the message can be shown as it is.
      EXPECT_EQ(read.error, c.path.string() + ": " + c.error);
    }
  }
}

TEST(BoundedFile, AScriptThatIsNoFileOrTooLargeIsOneLineAndStatusOne) {
  testing::TempDir dir;
  const auto big = dir / "big.txt";
  {
    // The enclosing block closes the stream, and so flushes it, before the file is read.
    std::ofstream out(big);
    const std::string line = "0 A down\n";
    // Stops at the first size past the limit. With 9-byte lines and 4 MiB, or 4194304 bytes, that
    // is 466034 lines and 4194306 bytes.
    for (std::size_t size = 0; size <= app::kMaxReadFileBytes; size += line.size()) out << line;
  }
  std::string error;
  EXPECT_FALSE(app::loadInputScript(big, error));
  EXPECT_EQ(error, big.string() + ": larger than 4 MiB");

  for (const std::string& input : {dir.path().string(), std::string("/dev/zero"), big.string()}) {
    SCOPED_TRACE(input);
    const auto run = test::runExecutable({"--data-dir", (dir / "data").string(), "--lang", "en", "play", "--input", input});
    EXPECT_EQ(run.status, 1);
    // Exactly one newline means one line of message, with no usage text or second error after it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // rfind with position 0 matches only at the start, so this tests a prefix. The reason after it
    // differs by input.
    EXPECT_EQ(run.err.rfind("nearmiss play: cannot read the input script " + input + ": ", 0), 0u) << run.err;
  }
}

}  // namespace
}  // namespace nm
