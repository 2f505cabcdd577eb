// nearmiss sim end to end: tiny runs of the real scenes, in this process and through the executable's
// parallel workers, shards and merge.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../command_runner.h"
#include "platform/render/png_codec.h"
#include "platform/settings/temp_dir.h"

// Runs the sim command on tiny inputs and checks the files it leaves behind: reports, partial
// results, charts and comparisons. runSim calls the command inside the test process, where its
// error text can be read, while runExecutable spawns the built program and is used for the runs
// with several jobs. Each test works in its own temporary folder, and later steps read or merge
// what earlier ones wrote there, so the steps of a test must keep their order. Expected values
// come from a reference run or are added up again from the written JSON, apart from fixed ones
// such as the starting balance.
extern char** environ;

namespace nm {
namespace {

using Json = nlohmann::json;

// Binary mode keeps PNG bytes unchanged. A file that cannot be opened gives an empty string, not
// an error, so callers that compare two files must first make sure one of them has content.
std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the executable with these arguments, its output discarded; returns the exit status.
int runExecutable(std::vector<std::string> args) {
  args.insert(args.begin(), NEARMISS_EXECUTABLE);
  std::vector<char*> argv;
  // The pointers refer to the strings inside args, so args must not be changed between this loop
  // and the spawn. The null pointer after them marks the end of the list for posix_spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // Only standard output goes to /dev/null. Standard error is inherited, so the message of a
  // failing run still appears with the test's own output.
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // An exit status lies between 0 and 255, so -1 cannot be mistaken for one. It is returned when
  // the program could not be started and, below, when a signal ended it.
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) return -1;
  posix_spawn_file_actions_destroy(&files);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The default seed is the 11 that the spawned runs pass as --seed, which is what makes their
// reports comparable with the ones made here.
test::CommandOutcome runSim(std::vector<std::string> args, std::uint32_t seed = 11) {
  return test::runCommand(app::addSimCommand, app::AppOptions{.seed = seed, .dataDir = {}}, std::move(args));
}

// Three players do not divide evenly over two shards, so the sharded run also covers parts of
// unequal size.
const std::vector<std::string> kTinyRun = {"--players", "3", "--sessions", "2", "--session-minutes", "0.5"};

std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The reports are compared byte for byte, so a figure that depended on the number of jobs, on
// which worker finished first or on the order of the merge would fail here.
TEST(SimCommand, OneJobManyJobsAndMergedShardsGiveTheSameReport) {
  testing::TempDir dir;
  const auto one = runSim(with({"sim", "--jobs", "1", "--out", (dir / "one").string()}, kTinyRun));
  ASSERT_EQ(one.exitCode, 0) << one.err;
  const std::string reference = slurp(dir / "one" / "report.json");
  // Without this check two missing reports would both read as empty and count as equal.
  ASSERT_FALSE(reference.empty());

  ASSERT_EQ(runExecutable(with({"--seed", "11", "sim", "--jobs", "3", "--out", (dir / "many").string()}, kTinyRun)), 0);
  EXPECT_EQ(slurp(dir / "many" / "report.json"), reference);

  for (const char* shard : {"1/2", "2/2"}) {
    // shard[0] is the digit before the slash, so "1/2" writes to the folder shard1.
    const std::string out = (dir / (std::string("shard") + shard[0])).string();
    ASSERT_EQ(runExecutable(with({"--seed", "11", "sim", "--jobs", "2", "--shard", shard, "--out", out}, kTinyRun)), 0);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(out) / "partial.json"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(out) / "report.json")) << "a shard writes no report";
  }
  // The second shard is named first, so the merge has to put the players back in order by itself.
  const auto merged = runSim({"sim", "merge", (dir / "shard2").string(), (dir / "shard1").string(), "--out",
                              (dir / "merged").string()});
  ASSERT_EQ(merged.exitCode, 0) << merged.err;
  EXPECT_EQ(slurp(dir / "merged" / "report.json"), reference);

  // Another seed is another run.
  ASSERT_EQ(runSim(with({"sim", "--jobs", "1", "--out", (dir / "other").string()}, kTinyRun), 12).exitCode, 0);
  EXPECT_NE(slurp(dir / "other" / "report.json"), reference);
}

TEST(SimCommand, ATinyRunAccountsForEveryCoinAndDrawsItsCharts) {
  testing::TempDir dir;
  const auto outcome = runSim({"sim", "--players", "2", "--sessions", "1", "--session-minutes", "2", "--jobs", "1",
                               "--out", dir.path().string()});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  // Not const, because the end of the test damages this record and writes it back.
  Json partial = Json::parse(slurp(dir / "partial.json"));
  const Json report = Json::parse(slurp(dir / "report.json"));
  ASSERT_EQ(partial["players"].size(), 2u);

  double playSeconds = 0;
  // Coins by source, summed over both players, to be turned into hourly rates once the loop is
  // done.
  std::map<std::string, double> income;
  for (const Json& p : partial["players"]) {
    playSeconds += p["playSeconds"].get<double>();
    // One session of 2 minutes is 120 seconds. The time may run over but may not fall short.
    EXPECT_GE(p["playSeconds"].get<double>(), 120) << "a session lasts its minutes of game time";
    std::int64_t earned = 0, spent = 0;
    for (const auto& [source, coins] : p["income"].items()) {
      earned += coins.get<std::int64_t>();
      income[source] += coins.get<double>();
    }
    for (const auto& [kind, coins] : p["spending"].items()) spent += coins.get<std::int64_t>();
    // Every coin is booked: the first launch's 3500, plus what came in, less what went out.
    EXPECT_EQ(p["startBalance"].get<std::int64_t>(), 3500);
    // For example, 900 coins earned and 500 spent must leave 3500 + 900 - 500 = 3900.
    EXPECT_EQ(p["finalBalance"].get<std::int64_t>(), 3500 + earned - spent);
    const Json& last = p["samples"].back();
    // In a sample, element 1 is the total earned so far and element 2 the balance. The last sample
    // has to agree with the ledger, so sampling must not stop before the last coin is booked.
    EXPECT_EQ(last[2].get<std::int64_t>(), p["finalBalance"].get<std::int64_t>());
    EXPECT_EQ(last[1].get<std::int64_t>(), earned);
    EXPECT_GT(p["income"]["distance"].get<int>(), 0);
    for (const Json& s : p["samples"]) EXPECT_GE(s[2].get<int>(), 0) << "the balance never goes below zero";
    int races = 0;
    // The kinds must add up to the race count, so a race booked under two kinds or under none
    // would show.
    for (const auto& [kind, n] : p["racesByKind"].items()) races += n.get<int>();
    EXPECT_EQ(races, p["races"].get<int>());
    EXPECT_GT(races, 0);
    EXPECT_GT(p["adsBySession"][0]["placements shown"].get<int>(), 0) << "every race end shows one";
    double activity = 0;
    for (const auto& [name, seconds] : p["activitySeconds"].items()) activity += seconds.get<double>();
    EXPECT_NEAR(activity, p["playSeconds"].get<double>(), 0.01) << "play time is split among the activities";
    for (std::size_t car = 0; car < p["carBought"].size(); ++car) {
      // Without both times there is no order to check.
      if (p["carBought"][car].is_null() || p["carAffordable"][car].is_null()) continue;
      EXPECT_GE(p["carBought"][car].get<double>(), p["carAffordable"][car].get<double>()) << "car " << car;
    }
  }
  const double hours = playSeconds / 3600;
  for (const auto& [source, coins] : income) {
    // The rate divides by the play time of all the players together: two players of 120 seconds
    // make 1/15 hour, so 100 coins become 1500 an hour. The tolerance leaves room for a figure
    // rounded to two decimals, which can be off by 0.005.
    EXPECT_NEAR(report["incomePerHour"][source].get<double>(), coins / hours, 0.006) << source;
  }
  EXPECT_NEAR(report["run"]["playHours"].get<double>(), hours, 0.006);
  EXPECT_EQ(report["career"][0]["type"], "TIME ATTACK");

  const std::string md = slurp(dir / "report.md");
  for (const char* chart : {"coins.png", "balance.png", "cars.png", "career.png", "income.png", "level.png"}) {
    const std::string bytes = slurp(dir / chart);
    const PngResult png = decodePng({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    EXPECT_TRUE(png.ok()) << chart << ": " << png.error();
    if (png.ok()) {
      EXPECT_EQ(png.value().width, 900) << chart;
    }
    // The parentheses match a Markdown link target, so the report must refer to the chart by its
    // bare file name.
    EXPECT_NE(md.find(std::string("(") + chart + ")"), std::string::npos) << chart;
  }

  // A cause dropped from one player's ledger makes the report an error, not a footnote.
  partial["players"][1]["income"].erase("distance");
  // The temporary stream is closed at the end of this statement, so the whole file is on disk
  // before the merge reads it.
  std::ofstream(dir / "partial.json") << partial.dump();
  const auto refused = runSim({"sim", "merge", dir.path().string(), "--out", (dir / "merged").string()});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("player 1: the ledger does not balance"), std::string::npos) << refused.err;
}

// Copies the shipped content, with the near-miss pay multiplied.
std::filesystem::path contentCopy(const std::filesystem::path& dir, int nearMissPay) {
  std::filesystem::copy(NEARMISS_CONTENT_DIR, dir, std::filesystem::copy_options::recursive);
  const std::filesystem::path settings = dir / "framework" / "game_settings.json";
  Json json = Json::parse(slurp(settings));
  // A factor of 1 keeps the value but still writes the file through the same dump, so two copies
  // made with the same factor are identical.
  json["_totalNearMissMoneyMP"] = json["_totalNearMissMoneyMP"].get<int>() * nearMissPay;
  std::ofstream(settings) << json.dump(2);
  return dir;
}

// The result points into the comparison and is valid only as long as that object lives. It is null
// when no row has the name.
const Json* figure(const Json& comparison, const std::string& name) {
  for (const Json& row : comparison["figures"]) {
    if (row["figure"] == name) return &row;
  }
  return nullptr;
}

TEST(SimCommand, CompareRunsTheSamePlayersOnTwoContents) {
  testing::TempDir dir;
  const std::string a = contentCopy(dir / "a", 1).string(), same = contentCopy(dir / "same", 1).string();
  const std::string doubled = contentCopy(dir / "doubled", 2).string();
  const std::vector<std::string> run = {"--players", "4", "--sessions", "1", "--session-minutes", "1.5", "--jobs", "4"};

  ASSERT_EQ(runExecutable(with({"--seed", "5", "sim", "compare", a, same, "--out", (dir / "same-out").string()}, run)), 0);
  const Json identical = Json::parse(slurp(dir / "same-out" / "compare.json"));
  // The loop below would pass on an empty list, so the number of rows is checked first.
  ASSERT_GT(identical["figures"].size(), 20u);
  for (const Json& row : identical["figures"]) {
    if (row["difference"].is_null()) continue;
    EXPECT_EQ(row["difference"], 0.0) << row["figure"];
    // The same players on the same content differ by nothing, so the interval shrinks to a single
    // point.
    EXPECT_EQ(row["interval"], Json({0.0, 0.0})) << row["figure"];
  }

  ASSERT_EQ(runExecutable(with({"--seed", "5", "sim", "compare", a, doubled, "--out", (dir / "doubled-out").string()}, run)), 0);
  const Json comparison = Json::parse(slurp(dir / "doubled-out" / "compare.json"));
  const Json* share = figure(comparison, "percent of coins from near misses");
  ASSERT_NE(share, nullptr);
  const double difference = (*share)["difference"].get<double>();
  EXPECT_GT(difference, 0) << "doubled near-miss pay is a larger share of the coins";
  EXPECT_LE((*share)["interval"][0].get<double>(), difference);
  EXPECT_GE((*share)["interval"][1].get<double>(), difference);
  // Shows that the run really compared two different contents.
  EXPECT_NE(comparison["a"]["contentHash"], comparison["b"]["contentHash"]);
  EXPECT_TRUE(std::filesystem::exists(dir / "doubled-out" / "compare.png"));
  EXPECT_NE(slurp(dir / "doubled-out" / "compare.md").find("| percent of coins from near misses |"), std::string::npos);
}

// In these cases status 2 goes with a command line that is refused, and 1 with a named file or
// folder that fails when it is read.
TEST(SimCommand, BadArgumentsAreRefusedClearly) {
  testing::TempDir dir;
  const std::string out = dir.path().string();
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  };
  // "3/2" has the right form but asks for the third of two shards, and gets the same message as
  // "half". The out folder is empty, so merging it finds no partial.json.
  const std::vector<Case> cases = {
      {{"sim", "--players", "1"}, 2, "--out DIR is required"},
      {{"sim", "--out", out, "--shard", "3/2"}, 2, "--shard must be K/N"},
      {{"sim", "--out", out, "--shard", "half"}, 2, "--shard must be K/N"},
      {{"sim", "--out", out, "--session-minutes", "0"}, 2, "must be positive"},
      {{"sim", "--out", out, "--policy", out + "/none.json"}, 1, "none.json: No such file or directory"},
      {{"sim", "--out", out, "--policy", out}, 1, "a folder, not a file"},
      {{"sim", "merge", out, "--out", out}, 1, "partial.json: cannot be read"},
      {{"sim", "compare", out + "/none", out, "--out", out}, 2, "none is neither a content folder nor a policy file"},
  };
  for (const Case& c : cases) {
    const auto outcome = runSim(c.args);
    EXPECT_EQ(outcome.exitCode, c.exitCode) << c.message;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
  }
}

}  // namespace
}  // namespace nm
