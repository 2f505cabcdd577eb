// Kept races: what retention keeps, and a folder with foreign and broken files in it.

#include "replay/replay_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "platform/settings/temp_dir.h"
#include "replay/replay_codec.h"

namespace nm::replay {
namespace {

// Inputs and hashes need one entry per step, and checkpoints one per started block of
// kCheckpointSteps, so the division rounds up: a single step already needs one checkpoint, zero
// steps need none.
Replay race(int mode, int scene, float points, std::size_t steps = 3) {
  Replay r{.buildId = "b", .contentHash = "c", .seed = 1, .scene = scene, .modeSetup = {{"SelectedModeIndex", mode}}};
  r.drive.inputs.assign(steps, DriverInput{});
  r.drive.stateHashes.assign(steps, 0);
  r.drive.checkpoints.assign((steps + kCheckpointSteps - 1) / kCheckpointSteps, Checkpoint{});
  r.result.points = points;
  return r;
}

// A set, so that comparisons do not depend on the order in which the races are listed.
std::set<std::uint64_t> numbers(const std::vector<KeptRace>& races) {
  std::set<std::uint64_t> out;
  for (const KeptRace& r : races) out.insert(r.number);
  return out;
}

TEST(ReplayLibrary, RetentionKeepsTheBestOfEachModeAndSceneAndTheLastTwenty) {
  struct Case {
    const char* what;
    std::vector<KeptRace> races;
    std::set<std::uint64_t> deleted;
  };
  // The file name is the bare number, which lets the loop below turn the returned paths back into
  // race numbers.
  auto numbered = [](std::uint64_t from, std::uint64_t to, int mode, int scene, auto points) {
    std::vector<KeptRace> out;
    for (std::uint64_t n = from; n <= to; ++n) {
      out.push_back({.file = std::to_string(n), .number = n, .mode = mode, .scene = scene, .points = points(n), .steps = 10});
    }
    return out;
  };
  auto join = [](std::vector<KeptRace> a, const std::vector<KeptRace>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const auto rising = [](std::uint64_t n) { return static_cast<float>(n); };
  const auto falling = [](std::uint64_t n) { return 100.0f - static_cast<float>(n); };
  const auto flat = [](std::uint64_t) { return 5.0f; };
  // The last twenty of 23 races are 4 to 23. With rising points the best, 23, is among them and 1
  // to 3 go; with falling points race 1 is the best and only 2 and 3 go. In the last case races 1
  // and 2 are alone in their scene or mode, 3 is the best of the rest and 5 to 24 are the last
  // twenty, which leaves 4.
  const std::vector<Case> cases = {
      {"twenty races: nothing goes", numbered(1, 20, 0, 1, falling), {}},
      {"each race better than the last: the oldest go", numbered(1, 23, 0, 1, rising), {1, 2, 3}},
      {"the first race is the best: it stays", numbered(1, 23, 0, 1, falling), {2, 3}},
      {"equal points: the earliest is the best", numbered(1, 22, 0, 1, flat), {2}},
      {"an old best of another scene and of another mode stay",
       join(join(numbered(1, 1, 0, 2, flat), numbered(2, 2, 1, 1, flat)), numbered(3, 24, 0, 1, falling)), {4}},
  };
  for (const Case& c : cases) {
    std::set<std::uint64_t> deleted;
    for (const auto& file : racesToDelete(c.races)) deleted.insert(std::stoull(file.string()));
    EXPECT_EQ(deleted, c.deleted) << c.what;
  }
  // Of equal points the shorter drive is the better one.
  EXPECT_TRUE(betterRace({.file = {}, .number = 2, .mode = 0, .scene = 1, .points = 5, .steps = 9},
                         {.file = {}, .number = 1, .mode = 0, .scene = 1, .points = 5, .steps = 10}));
}

TEST(ReplayLibrary, KeepingWritesNumberedFilesAndLeavesForeignAndBrokenFilesAlone) {
  testing::TempDir dir;
  const auto folder = dir / "replays";
  // An empty string means success. This becomes race 1, and its 900 points stay ahead of the 0 to
  // 23 points kept later.
  ASSERT_EQ(keepRace(folder, race(0, 3, 900)), "");
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "race-00000002.nmreplay") << "not a replay";
  std::ofstream(folder / "notes.txt") << "mine";
  // A directory under a race's name also takes up its number, so the next race kept is 4.
  std::filesystem::create_directory(folder / "race-00000003.nmreplay");
  for (int i = 0; i < 24; ++i) ASSERT_EQ(keepRace(folder, race(0, 3, static_cast<float>(i))), "") << i;

  const std::vector<KeptRace> kept = keptRaces(folder);
  // The best (race 1) and the last twenty; numbering goes on above the broken file and the folder.
  std::set<std::uint64_t> expected{1};
  // The 24 races of the loop get numbers 4 to 27; the last twenty start at 8, so 4 to 7 are
  // deleted.
  for (std::uint64_t n = 8; n <= 27; ++n) expected.insert(n);
  EXPECT_EQ(numbers(kept), expected);
  EXPECT_TRUE(std::filesystem::exists(folder / "race-00000002.nmreplay"));
  EXPECT_TRUE(std::filesystem::exists(folder / "notes.txt"));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "race-00000003.nmreplay"));
  // No temporary name may remain once keepRace has returned.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_FALSE(entry.path().string().ends_with(".partial")) << entry.path();
  }

  const std::optional<Replay> best = bestRace(folder, 0, 3);
  ASSERT_TRUE(best);
  EXPECT_EQ(best->result.points, 900);
  // The best is looked up by mode and scene together: a match in just one of them finds nothing.
  EXPECT_FALSE(bestRace(folder, 0, 4));
  EXPECT_FALSE(bestRace(folder, 1, 3));
}

TEST(ReplayLibrary, AFolderThatCannotBeWrittenIsAnErrorNotACrash) {
  testing::TempDir dir;
  // An ordinary file holds the folder's name, so the folder cannot be created. The error has to
  // name that path, and listing the races gives an empty list.
  std::ofstream(dir / "replays") << "a file where the folder should be";
  const std::string error = keepRace(dir / "replays", race(0, 1, 1));
  EXPECT_NE(error.find((dir / "replays").string()), std::string::npos) << error;
  EXPECT_TRUE(keptRaces(dir / "replays").empty());
}

}  // namespace
}  // namespace nm::replay
