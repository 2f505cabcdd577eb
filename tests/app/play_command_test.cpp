// nearmiss play's script and replay file, read before any window opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "build_info.h"
#include "executable_run.h"
#include "platform/settings/temp_dir.h"
#include "replay/replay_codec.h"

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

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  // Binary mode keeps a byte of value 10 from being widened to two on Windows, which would corrupt
  // the encoded replay.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(PlayCommand, AReplayThatCannotBeShownIsRefusedWithOneLine) {
  testing::TempDir dir;
  // The build id is the file's own text: printed escaped.
  const replay::Replay otherBuild{.buildId = "0.0.1-\x1b[2J", .contentHash = "c", .modeSetup = {{"SelectedModeIndex", 0}}};
  replay::Replay otherContent = otherBuild;
  // With this build's own id the copy passes the build check, so its content hash "c" becomes the
  // reason for refusal.
  otherContent.buildId = std::string(app::buildId());
  std::vector<std::uint8_t> truncated = replay::encodeReplay(otherBuild);
  // The start of the file stays intact, so the expected complaint is a malformed replay, not a
  // file that is no replay.
  truncated.resize(truncated.size() - 3);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"random", {'N', 'o', 'p', 'e', 0, 1, 2}, ": not a replay"},
      {"truncated", truncated, ": malformed replay: "},
      {"build", replay::encodeReplay(otherBuild), " is refused: recorded by build 0.0.1-\\u{1b}[2J; this is build "},
      {"content", replay::encodeReplay(otherContent), " is refused: recorded on content c; this game has content "},
  };
  for (const Case& c : cases) {
    const auto file = dir / c.name;
    writeBytes(file, c.bytes);
    const auto run = test::runExecutable({"--data-dir", (dir / "data").string(), "--lang", "en", "play", "--replay", file.string()});
    EXPECT_EQ(run.status, 1) << c.name;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix check.
    EXPECT_EQ(run.err.rfind("nearmiss play: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // Exactly one newline means that neither a second message nor a raw line break from the file
    // reached stderr.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  const auto missing = test::runExecutable({"--data-dir", (dir / "data").string(), "play", "--replay", (dir / "none").string()});
  EXPECT_EQ(missing.status, 1);
}

}  // namespace
}  // namespace nm
