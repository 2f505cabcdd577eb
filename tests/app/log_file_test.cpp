// --log: the debug log a tester reads, with every placement the game requested.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "executable_run.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

using test::runExecutable;

// A file that cannot be opened gives an empty text and no error, so a log that was not written
// fails in the searches on its content.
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
  // The log option belongs to the program and not to the race, so it stands before the subcommand.
  const auto run = runExecutable({"--data-dir", data, "--seed", "3", "--log", log.string(), "race", "--mode", "one-way",
                                  "--distance", "300"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string lines = slurp(log);
  EXPECT_NE(lines.find("info: ad bridge: "), std::string::npos) << lines;
  EXPECT_NE(lines.find("\"OpenWin\""), std::string::npos) << lines;

  // The parent folders do not exist, so the log cannot be created.
  const auto refused = runExecutable({"--data-dir", data, "--log", (dir / "no" / "such" / "x.log").string(), "showroom"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("nearmiss: --log "), std::string::npos) << refused.err;
  // Nothing on stdout: the showroom did not print its listing once the log had failed.
  EXPECT_EQ(refused.out, "");
}

}  // namespace
}  // namespace nm
