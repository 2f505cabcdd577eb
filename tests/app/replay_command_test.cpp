// race --record and replay end to end: recorded races drive again to the same figures, and a replay
// that was changed after the race, or that comes from other content, is refused with its reason.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>

#include "command_runner.h"
#include "platform/settings/temp_dir.h"
#include "replay/replay_codec.h"

namespace nm {
namespace {

// Records races with race --record, runs replay on the files, and compares the verdict, reason and
// exit code. The fixture's folder holds both the settings and the replay files, and its set-up
// fits out one car before each test. Altered replays are decoded, edited and encoded again, so
// they stay well formed and are judged on what they say. The constant is the prefix of that car's
// setting keys, as in "BTW N5(Clone)Turbo".
constexpr const char* kFittedCar = "BTW N5(Clone)";

// Stream buffer iterators take every byte, whitespace included. A file that can't be opened yields
// an empty vector, not an error.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Hands back a reference into the list, so an edit can assign through it; adding or removing
// entries may invalidate it. A missing key throws, so that a misspelled edit can't pass as a
// change.
SettingsValue& setting(std::vector<SettingsEntry>& entries, const std::string& key) {
  const auto found = std::find_if(entries.begin(), entries.end(), [&](const SettingsEntry& e) { return e.key == key; });
  if (found == entries.end()) throw std::out_of_range("no setting " + key);
  return found->value;
}

// Both commands go on one parser, so the fixture can run either by its first argument.
void addBothCommands(CLI::App& cli, const app::AppOptions& options) {
  app::addRaceCommand(cli, options);
  app::addReplayCommand(cli, options);
}

class ReplayCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Car 1 owned and fitted: a faster engine and a turbo.
    for (const auto& [suffix, value] : {std::pair{"Owned", "1"}, {"SpeedLevel", "3"}, {"Turbo", "1"}}) {
      // A failed assertion in SetUp keeps the test body from running, so no race is recorded with
      // a half-fitted car.
      ASSERT_EQ(run({"prefs", "set", std::string(kFittedCar) + suffix, "--int", value}).exitCode, 0);
    }
  }

  // Looks at the first argument to pick the commands to register, so the list must not be empty. A
  // replay runs under the default seed 7 although the races are recorded under others, such as 3
  // and 8, so a match can't come from being given the same seed here.
  test::CommandOutcome run(std::vector<std::string> args, std::uint32_t seed = 7) {
    const app::AppOptions options{.seed = seed, .dataDir = dir_.path().string(), .lang = "en"};
    if (args.front() == "prefs") return test::runCommand(app::addPrefsCommand, options, std::move(args));
    return test::runCommand(addBothCommands, options, std::move(args));
  }

  // Records a race and returns its file.
  std::filesystem::path record(const std::string& mode, const std::string& car, std::uint32_t seed) {
    // Mode, car and seed make up the name, as in one-way-0-3.nmr, so the races of one test don't
    // overwrite each other.
    const auto file = dir_.path() / (mode + "-" + car + "-" + std::to_string(seed) + ".nmr");
    const auto raced = run({"race", "--mode", mode, "--car", car, "--distance", "1000", "--record", file.string()}, seed);
    EXPECT_EQ(raced.exitCode, 0) << raced.err;
    return file;
  }

  // Valid JSON is expected on failure too, with the verdict in it; output that doesn't parse
  // throws and fails the test.
  nlohmann::json replayJson(const std::filesystem::path& file, int expectedExit) {
    const auto replayed = run({"replay", file.string(), "--json"});
    EXPECT_EQ(replayed.exitCode, expectedExit) << replayed.err;
    return nlohmann::json::parse(replayed.out);
  }

  testing::TempDir dir_;
};

TEST_F(ReplayCommandTest, RecordedRacesDriveAgainToEveryFigure) {
  // Two seeds, four modes and two cars make sixteen races. Car 0 runs as it comes and car 1 with
  // the upgrades from SetUp.
  for (std::uint32_t seed : {3u, 8u}) {
    for (const char* mode : {"one-way", "two-way", "time-attack", "bomb"}) {
      for (const char* car : {"0", "1"}) {
        const auto file = record(mode, car, seed);
        const auto verdict = replayJson(file, 0);
        EXPECT_EQ(verdict.at("verdict"), "matches") << mode << " car " << car << " seed " << seed << ": " << verdict.dump();
        // Compares the two result objects whole, so a figure added to both later is covered
        // without a change here.
        EXPECT_EQ(verdict.at("replayed"), verdict.at("recorded")) << mode;
        // Guards against a match that means little because the race ended almost at once.
        EXPECT_GT(verdict.at("steps").get<int>(), 200) << mode;
      }
    }
  }
}

// A person's race: the keyboard's whole-step controls and the touch buttons' automatic throttle.
TEST_F(ReplayCommandTest, APersonsRaceDrivesAgainToo) {
  const char* scripts[] = {"0 UpArrow down\n5 RightArrow down\n5.4 RightArrow up\n9 Space down\n9.2 Space up\n",
                           "0 ControllerType 1\n6 touch0 1200,600\n6.4 touch0 up\n"};
  for (const char* script : scripts) {
    const auto input = dir_.path() / "drive.txt";
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the race reads it. Opening it also clears the previous script.
    std::ofstream(input) << script;
    const auto file = dir_.path() / "person.nmr";
    const auto raced = run({"race", "--mode", "two-way", "--distance", "600", "--driver", "human", "--input",
                            input.string(), "--record", file.string()});
    // Both scripts record to the same file, so stopping here keeps a failed race from being judged
    // by the replay left from the one before.
    ASSERT_EQ(raced.exitCode, 0) << raced.err;
    EXPECT_EQ(replayJson(file, 0).at("verdict"), "matches") << script;
  }
}

TEST_F(ReplayCommandTest, AReplayChangedAfterTheRaceIsRefusedWithItsReason) {
  const auto file = record("two-way", "1", 5);
  const replay::Replay recorded = replay::decodeReplay(readBytes(file)).value();
  constexpr std::size_t kEditedStep = 300;
  // The edited step must exist, with enough of the race after it for the car to be seen off its
  // course.
  ASSERT_GT(recorded.drive.inputs.size(), kEditedStep + 50);
  struct Case {
    const char* name;
    std::function<void(replay::Replay&)> edit;
    const char* verdict;
    const char* reason;
  };
  // Each edit touches one thing. The steering edit jumps to the opposite extreme, -127 if the step
  // steered above zero and 127 otherwise, so it can't leave the input as it was. The order
  // matters: the build case must stay last, because the check after the loop reads the file it
  // leaves behind.
  const Case cases[] = {
      {"an input step", [](replay::Replay& r) { r.drive.inputs[kEditedStep].steer = r.drive.inputs[kEditedStep].steer > 0 ? -127 : 127; },
       "departs", ""},
      {"the coins shown", [](replay::Replay& r) { r.result.totals.back().second += "0"; }, "departs", "the results differ"},
      {"the race's coins", [](replay::Replay& r) { r.result.money += 1; }, "departs", "the results differ: coins"},
      {"the car's upgrades",
       [](replay::Replay& r) { setting(r.car, std::string(kFittedCar) + "SpeedLevel") = 0; },
       "departs", ""},
      {"the content", [](replay::Replay& r) { r.contentHash = "0000000000000000"; }, "refused", "recorded on content 0000000000000000"},
      {"the mode", [](replay::Replay& r) { setting(r.modeSetup, "SelectedModeIndex") = 9; }, "refused",
       "the replay names no race mode"},
      {"the race set-up", [](replay::Replay& r) { setting(r.modeSetup, "EkCoin") = 9; }, "departs",
       "the menu set the race up differently: EkCoin 0 (recorded 9)"},
      {"the car", [](replay::Replay& r) { r.carIndex = 99; }, "refused", "there is no car 99"},
      {"the car's ownership", [](replay::Replay& r) { std::erase_if(r.car, [](const SettingsEntry& e) { return e.key.ends_with("Owned"); }); },
       "refused", "car 1 is not owned in the replay's settings"},
      {"the build", [](replay::Replay& r) { r.buildId = "0.0.1-elsewhere\x1b[2J"; }, "refused", "recorded by build 0.0.1-elsewhere"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one edit from showing up in the next.
    replay::Replay tampered = recorded;
    c.edit(tampered);
    const auto edited = dir_.path() / "edited.nmr";
    writeBytes(edited, replay::encodeReplay(tampered));
    // Departed and refused replays both exit with 1, so only the verdict field tells them apart.
    const auto verdict = replayJson(edited, 1);
    EXPECT_EQ(verdict.at("verdict"), c.verdict) << c.name << ": " << verdict.dump();
    // The default covers a verdict without a reason, where a plain lookup would throw.
    EXPECT_NE(verdict.value("reason", "").find(c.reason), std::string::npos) << c.name << ": " << verdict.dump();
    if (std::string_view(c.name) == "an input step") {
      // The edited step steers differently; the car is seen elsewhere within a few steps.
      EXPECT_GT(verdict.at("step").get<std::size_t>(), kEditedStep) << verdict.dump();
      // With the edit at step 300, the reported step has to fall between 301 and 305.
      EXPECT_LE(verdict.at("step").get<std::size_t>(), kEditedStep + 5) << verdict.dump();
    }
  }
  // In words on stderr, the file's own text escaped.
  const auto told = run({"replay", (dir_.path() / "edited.nmr").string()});
  EXPECT_NE(told.err.find("is refused: recorded by build 0.0.1-elsewhere\\u{1b}[2J; this is build "), std::string::npos) << told.err;
}

TEST_F(ReplayCommandTest, FilesThatAreNoReplayAndBadUseAreRefusedClearly) {
  const auto good = readBytes(record("one-way", "0", 2));
  std::vector<std::uint8_t> noise(3000);
  // A fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 random(11);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());
  // Half a real replay still begins like one, so it must be reported as truncated and not as a
  // foreign file.
  writeBytes(dir_.path() / "truncated.nmr", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2));
  writeBytes(dir_.path() / "random.nmr", noise);
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  };
  // Files that can't be used exit with 1, while options that don't go together exit with 2.
  const std::vector<Case> cases = {
      {{"replay", (dir_.path() / "truncated.nmr").string()}, 1, "truncated.nmr: malformed replay: truncated"},
      {{"replay", (dir_.path() / "random.nmr").string()}, 1, "random.nmr: not a replay file"},
      {{"replay", (dir_.path() / "absent.nmr").string()}, 1, "cannot read"},
      {{"race", "--mode", "one-way", "--realtime", "--record", "x.nmr"}, 2, "--record keeps a race at the game's own pace"},
  };
  for (const Case& c : cases) {
    const auto outcome = run(c.args);
    EXPECT_EQ(outcome.exitCode, c.exitCode) << c.message << ": " << outcome.err;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
  }
}

}  // namespace
}  // namespace nm
