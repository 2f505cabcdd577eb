// nearmiss play's script, read before any window opens.

#include <gtest/gtest.h>

#include <fstream>

#include "executable_run.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

TEST(PlayCommand, ABadScriptLineIsOneEscapedLineAndStatusOne) {
  testing::TempDir dir;
  const auto script = dir / "script.txt";
  std::ofstream(script) << "1 press PlayButton\n2 key \x1b]0;owned\x07\n";
  const auto run = test::runExecutable(
      {"--data-dir", (dir / "data").string(), "--lang", "en", "play", "--frames", "1", "--input", script.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "nearmiss play: " + script.string() + ": line 2: no key is named \"\\u{1b}]0;owned\\u{7}\"\n");
}

}  // namespace
}  // namespace nm
