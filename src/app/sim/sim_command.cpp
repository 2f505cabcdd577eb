// nearmiss sim: the economy simulator. New players play the real scenes with the autopilot and a policy of
// content; the report says how long they take to reach each car and mission and where their coins come
// from. sim merge joins the partial results of shards; sim-worker (hidden) is one player of a parallel run.

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "command_failure.h"
#include "app/bounded_file.h"
#include "app/cli_values.h"
#include "app/cli_words.h"
#include "app/commands.h"
#include "sim_charts.h"
#include "sim_compare.h"
#include "sim_player.h"
#include "sim_report.h"
#include "sim_runner.h"

namespace nm::app {

namespace {

using namespace sim;

// Used by a plain run and by both sides of a compare, which must share a seed for compareRuns to
// accept them.
constexpr std::uint64_t kDefaultSeed = 1;
// Every run writes its result under this name, and merge and compare look for it in the folders
// they are given.
constexpr const char* kPartialFile = "partial.json";

// One object serves sim, merge and compare; each reads only the fields it needs, and out is filled
// by the --out of whichever was used.
struct SimOptions {
  int players = 10;
  int sessions = 3;
  double sessionMinutes = 15;
  int jobs = 0;  // 0: the cores this process may run on
  std::string out;
  std::string shard;
  std::string policy;
  std::vector<std::string> mergeDirs;
  std::string compareA, compareB;
};

struct WorkerOptions {
  int player = 0;
  int sessions = 1;
  double sessionMinutes = 1;
  std::uint64_t seed = 0;
  std::string policy, data, result;
};

// The running program's own file through Linux's /proc, so child processes use the same binary
// whatever the PATH or working directory. The path is empty when the link cannot be read.
std::filesystem::path selfExecutable() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : exe;
}

// 90 CPU seconds for 7200 seconds of play give 45.0 per player-hour. The part on wall-clock speed
// needs stats, which a merge does not have.
std::string costLine(const PartialResult& run, const RunStats* stats, int jobs) {
  double cpu = 0, play = 0;
  for (const PlayerResult& p : run.players) {
    cpu += p.cpuSeconds;
    play += p.playSeconds;
  }
  // Without play time there is no rate, and an empty line is returned instead of a division by
  // zero.
  if (play <= 0) return {};
  char text[200];
  std::snprintf(text, sizeof text, "Cost: %.1f CPU seconds per simulated player-hour", cpu / (play / 3600));
  std::string line = text;
  // 36000 seconds of play in 5 seconds of wall-clock time are 10 player-hours, so 2.00 per second.
  if (stats && stats->wallSeconds > 0) {
    std::snprintf(text, sizeof text, "; this run: %.2f player-hours per wall-clock second on %d jobs",
                  stats->playSeconds / 3600 / stats->wallSeconds, jobs);
    line += text;
  }
  return line + ".";
}

// report.json is written before gnuplot starts, and report.md last, because it needs the names of
// the charts. A chart failure is only a warning; a file that cannot be written throws to the
// caller.
void writeReport(const PartialResult& run, const std::filesystem::path& out, const std::string& cost) {
  const nlohmann::json report = buildReport(run);
  writeFile(out / "report.json", report.dump(2) + "\n");
  std::string error;
  const std::vector<std::string> charts = drawCharts(report, out, error);
  if (charts.empty()) std::cerr << "nearmiss sim: no charts: " << error << "\n";
  writeFile(out / "report.md", renderMarkdown(report, charts, cost));
}

// Checks the options and the policy first, then creates the output folder, plays the players in a
// scratch folder, and writes partial.json. Only an unsharded run goes on to the report. The code
// after each failCommand relies on that call not returning: parsed, for one, is dereferenced right
// after its check.
void runSim(const AppOptions& app, const SimOptions& o) {
  if (o.out.empty()) failCommand("sim", "--out DIR is required", 2);
  if (o.players < 1 || o.sessions < 1 || o.sessionMinutes <= 0) failCommand("sim", "players, sessions and session minutes must be positive", 2);
  Shard shard;
  if (!o.shard.empty()) {
    const auto parsed = parseShard(o.shard);
    if (!parsed) failCommand("sim", "--shard must be K/N with 1 <= K <= N, not \"" + o.shard + "\"", 2);
    shard = *parsed;
  }
  // Made absolute because the path is also stored in the plan, where it must hold whatever the
  // working directory is.
  const std::filesystem::path policyFile =
      std::filesystem::absolute(o.policy.empty() ? contentDir() / "sim" / "policy.json" : std::filesystem::path(o.policy));
  const BoundedRead policyText = readBoundedFile(policyFile);
  if (!policyText.text) failCommand("sim", policyText.error, 1);
  // The policy is kept in two forms: parsed for runPlayers, and as plain JSON in the config, from
  // where compareRuns copies it into compare.json.
  Policy policy;
  try {
    policy = parsePolicy(*policyText.text, policyFile.string());
  } catch (const std::exception& e) {
    failCommand("sim", e.what(), 2);
  }
  const int jobs = o.jobs > 0 ? o.jobs : usableCores();
  const std::filesystem::path out(o.out);
  std::error_code error;
  std::filesystem::create_directories(out, error);
  if (error) failCommand("sim", "cannot create " + out.string() + ": " + error.message());

  RunPlan plan;
  plan.config.players = o.players;
  plan.config.sessions = o.sessions;
  plan.config.sessionMinutes = o.sessionMinutes;
  plan.config.seed = app.seed.value_or(kDefaultSeed);
  // parsePolicy has already accepted this same text above.
  plan.config.policy = nlohmann::json::parse(*policyText.text);
  plan.policyFile = policyFile;
  plan.shard = shard;
  plan.jobs = jobs;
  try {
    plan.workDir = makeScratchFolder("nearmiss-sim");
  } catch (const std::exception& e) {
    failCommand("sim", e.what());
  }
  plan.executable = selfExecutable();
  try {
    // Must come before run.config is copied from plan.config below; otherwise the partial result
    // would lack anything this call sets in the config.
    describeContent(plan.config, plan.workDir / "catalogue");
  } catch (const std::exception& e) {
    failCommand("sim", e.what());
  }
  std::filesystem::remove_all(plan.workDir / "catalogue");

  PartialResult run;
  run.config = plan.config;
  RunStats stats;
  try {
    // The players are played here; stats is filled for the cost line and the closing message, so
    // neither can be built earlier.
    run.players = runPlayers(plan, policy, std::cerr, isatty(STDERR_FILENO) != 0, stats);
  } catch (const std::exception& e) {
    failCommand("sim", e.what());
  }
  // The overload with an error code does not throw, so a scratch folder that cannot be deleted
  // does not cost the finished run its results.
  std::filesystem::remove_all(plan.workDir, error);
  try {
    // Written for a whole run too, which lets its folder serve later as a side of a compare.
    writePartial(run, out / kPartialFile);
    // A shard holds only its slice of the players, so its report is left to merge: --shard 2/4
    // writes partial.json alone, while 1/1 counts as a whole run.
    if (shard.count == 1) writeReport(run, out, costLine(run, &stats, jobs));
  } catch (const std::exception& e) {
    failCommand("sim", e.what());
  }
  char line[160];
  // A wall-clock time of zero prints a speed of 0.00 instead of dividing by it.
  std::snprintf(line, sizeof line, "sim: %zu players, %.2f player-hours in %.1f s (%.2f player-hours per second on %d jobs); ",
                run.players.size(), stats.playSeconds / 3600, stats.wallSeconds,
                stats.wallSeconds > 0 ? stats.playSeconds / 3600 / stats.wallSeconds : 0.0, jobs);
  std::cout << line << (shard.count == 1 ? "report in " + (out / "report.md").string() : "partial result in " + (out / kPartialFile).string())
            << "\n";
}

// Reads each shard's partial.json, joins them and writes the same files as a whole run. One
// unreadable folder fails the merge.
void runMerge(const SimOptions& o) {
  if (o.out.empty()) failCommand("sim", "--out DIR is required", 2);
  std::vector<PartialResult> parts;
  try {
    for (const std::string& dir : o.mergeDirs) parts.push_back(readPartial(std::filesystem::path(dir) / kPartialFile));
    const PartialResult run = mergePartials(std::move(parts));
    // Created only after the parts have been read and joined, so a merge that fails there leaves
    // no new folder behind.
    std::filesystem::create_directories(o.out);
    writePartial(run, std::filesystem::path(o.out) / kPartialFile);
    // No stats and no job count: the shards' wall-clock times are not part of this process, so the
    // line gives CPU cost only.
    writeReport(run, o.out, costLine(run, nullptr, 0));
    std::cout << "sim merge: " << run.players.size() << " players; report in "
              << (std::filesystem::path(o.out) / "report.md").string() << "\n";
  } catch (const std::exception& e) {
    failCommand("sim", e.what());
  }
}

// One side of a compare: a content folder, played with the policy, or a policy file, played on the
// content, or the output folder of an earlier run (it holds partial.json). Runs the simulator as a child
// process, since the content folder is chosen per process.
PartialResult runSide(const AppOptions& app, const SimOptions& o, const std::string& side, const std::filesystem::path& out) {
  std::error_code error;
  const std::filesystem::path what = std::filesystem::absolute(side);
  // The overloads with an error code answer false for a path that does not exist, which leads to
  // the message below instead of an exception.
  const bool earlier = std::filesystem::is_regular_file(what / kPartialFile, error);
  // An earlier run is read where it lies and nothing is played; otherwise the child started below
  // writes its result into out.
  const std::filesystem::path partial = earlier ? what / kPartialFile : out / kPartialFile;
  const bool folder = std::filesystem::is_directory(what, error);
  if (!folder && !std::filesystem::is_regular_file(what, error)) failCommand("sim", side + " is neither a content folder nor a policy file", 2);
  // --seed stands before "sim" because it belongs to the whole program. It is passed even when it
  // is the default, so both sides get the same one. std::to_string writes 15 minutes as
  // "15.000000"; two fresh sides get the same text, as compareRuns needs equal session lengths.
  std::vector<std::string> args = {selfExecutable().string(), "--seed", std::to_string(app.seed.value_or(kDefaultSeed)), "sim",
                                   "--players", std::to_string(o.players), "--sessions", std::to_string(o.sessions),
                                   "--session-minutes", std::to_string(o.sessionMinutes), "--out", out.string()};
  // Left out when zero, so the child picks its own number of jobs.
  if (o.jobs > 0) args.insert(args.end(), {"--jobs", std::to_string(o.jobs)});
  // A policy file given as a side is the policy under test and takes the place of --policy, which
  // applies to content folders only.
  if (!folder) args.insert(args.end(), {"--policy", what.string()});
  if (folder && !o.policy.empty()) args.insert(args.end(), {"--policy", std::filesystem::absolute(o.policy).string()});
  std::vector<std::string> environment;
  // Set for the child alone, so the two sides can use different content while this process keeps
  // its own.
  if (folder) environment.push_back("NEARMISS_CONTENT_DIR=" + what.string());
  if (!earlier) {
    std::filesystem::create_directories(out, error);
    const std::filesystem::path log = out.string() + ".log";
    // Waits for the end of the run, so side B starts after side A and the two do not compete for
    // cores. The log lies beside the side's folder, such as a.log next to a.
    if (waitChild(spawnChild(args, environment, log)) != 0) failCommand("sim", "the run of " + side + " failed; see " + log.string());
  }
  try {
    return readPartial(partial);
  } catch (const std::exception& e) {
    failCommand("sim", e.what());
  }
}

void runCompare(const AppOptions& app, const SimOptions& o) {
  if (o.out.empty()) failCommand("sim", "--out DIR is required", 2);
  const std::filesystem::path out(o.out);
  std::error_code error;
  std::filesystem::create_directories(out, error);
  if (error) failCommand("sim", "cannot create " + out.string() + ": " + error.message());
  const PartialResult a = runSide(app, o, o.compareA, out / "a");
  const PartialResult b = runSide(app, o, o.compareB, out / "b");
  try {
    const nlohmann::json comparison = compareRuns(a, b, o.compareA, o.compareB);
    writeFile(out / "compare.json", comparison.dump(2) + "\n");
    std::string chartError;
    const std::string chart = drawCompareChart(comparison, out, chartError);
    if (chart.empty()) std::cerr << "nearmiss sim compare: no chart: " << chartError << "\n";
    writeFile(out / "compare.md", renderCompare(comparison, chart));
  } catch (const std::exception& e) {
    failCommand("sim", e.what());
  }
  // Side A's count speaks for both, because compareRuns throws when the counts differ.
  std::cout << "sim compare: " << a.players.size() << " players on each side; differences in " << (out / "compare.md").string()
            << "\n";
}

// Plays one player and leaves the outcome in the result file; an exception becomes a failed
// command, which the parent can see from the exit status.
void runHiddenWorker(const WorkerOptions& o) {
  try {
    runWorker({.index = o.player, .sessions = o.sessions, .sessionMinutes = o.sessionMinutes, .seed = o.seed}, o.policy,
              o.data, o.result);
  } catch (const std::exception& e) {
    failCommand("sim", e.what());
  }
}

}  // namespace

// Registers the commands; the work happens later, when parsing runs the callbacks. The callbacks
// hold the option objects by shared pointer, so these outlive this function, but they hold options
// by reference, so the caller must keep it alive until parsing is over.
void addSimCommand(CLI::App& app, const AppOptions& options) {
  auto o = std::make_shared<SimOptions>();
  CLI::App* simCommand = app.add_subcommand("sim", "Simulate new players and report the economy");
  // Lets options that merge or compare do not know reach sim, so "sim compare A B --players 20"
  // works.
  simCommand->fallthrough();
  simCommand->require_subcommand(0, 1);
  simCommand->add_option("--players", o->players, "New players to simulate")->check(cli::intFrom(1));
  simCommand->add_option("--sessions", o->sessions, "Sessions each player plays")->check(cli::intFrom(1));
  simCommand->add_option("--session-minutes", o->sessionMinutes, "Minutes of game time per session")
      ->check(cli::finiteIn(0, 1e6));
  simCommand->add_option("--jobs", o->jobs, "Players simulated side by side (default: the cores this process may run on)")
      ->check(cli::integerIn(0, 100000));
  simCommand->add_option("--out", o->out, "Folder of the report");
  simCommand->add_option("--shard", o->shard, "K/N: simulate only the K-th of N slices and write a partial result");
  simCommand->add_option("--policy", o->policy, "Player policy (default: data/sim/policy.json), at most " + byteSizeText(kMaxReadFileBytes));

  CLI::App* merge = simCommand->add_subcommand("merge", "Combine the partial results of shards into one report");
  merge->add_option("dirs", o->mergeDirs, "Output folders of the shards")->required();
  merge->add_option("--out", o->out, "Folder of the report");
  merge->callback([o] { runMerge(*o); });

  CLI::App* compare = simCommand->add_subcommand(
      "compare", "Run the same players on two content folders or two policy files and report the differences");
  compare->add_option("A", o->compareA, "Content folder, policy file or earlier run's output folder of side A")->required();
  compare->add_option("B", o->compareB, "Content folder, policy file or earlier run's output folder of side B")->required();
  compare->add_option("--out", o->out, "Folder of the comparison");
  compare->callback([&options, o] { runCompare(options, *o); });
  // CLI11 runs this callback for merge and compare as well, so without the check a plain
  // simulation would be started besides them.
  simCommand->callback([&options, o, merge, compare] {
    chooseEnglishWords();
    if (!merge->parsed() && !compare->parsed()) runSim(options, *o);
  });

  auto w = std::make_shared<WorkerOptions>();
  CLI::App* worker = app.add_subcommand("sim-worker", "One player of a parallel simulation");
  worker->group("");  // hidden: the simulator starts it
  // All options are required, so a missing one is a parse error rather than a player run with the
  // initial values of WorkerOptions.
  worker->add_option("--player", w->player)->required();
  worker->add_option("--sessions", w->sessions)->required();
  worker->add_option("--session-minutes", w->sessionMinutes)->required();
  worker->add_option("--run-seed", w->seed)->required();
  worker->add_option("--policy", w->policy)->required();
  worker->add_option("--data", w->data)->required();
  worker->add_option("--result", w->result)->required();
  worker->callback([w] {
    chooseEnglishWords();
    runHiddenWorker(*w);
  });
}

}  // namespace nm::app
