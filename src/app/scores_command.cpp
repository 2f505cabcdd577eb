// nearmiss scores: the leaderboard's table, as the service beside the room service keeps it. Every score
// in it was driven again by the service before it counted. With --upload, a replay recorded by
// `race --record` is first uploaded as the profile's signed-in player.

#include <iomanip>
#include <iostream>
#include <nlohmann/json.hpp>

#include "command_failure.h"
#include "bounded_file.h"
#include "cli_values.h"
#include "cli_words.h"
#include "commands.h"
#include "leaderboard/score_upload.h"
#include "leaderboard/leaderboard_protocol.h"
#include "platform/core/escaped_text.h"
#include "platform/core/log.h"
#include "platform/social/profile_folder.h"

namespace nm::app {
namespace {

struct ScoresOptions {
  std::string server;  // empty: the stored address, else the local service
  std::string mode;    // empty: every mode
  // The option accepts 1 to 9 only, so 0 cannot be typed and stands for a missing --scene.
  int scene = 0;       // 0: every scene
  std::size_t top = 10;
  bool json = false;
  std::string upload;  // a replay file to upload first
  std::string name;    // empty: the profile's signed-in name
};

// Checks the range before the cast, so a number outside the enum, such as -1, prints as "?". The
// upper bound is Bomb: a mode added after it prints as "?" until the bound is moved.
std::string modeName(int mode) {
  return mode >= 0 && mode <= static_cast<int>(RaceMode::Bomb) ? std::string(raceModeName(static_cast<RaceMode>(mode)))
                                                               : "?";
}

// Numbers the rows in the order they came, without sorting. Rows of one board, meaning one mode
// and scene, have to stand together, or the numbering starts again in the middle.
void printJson(const std::vector<leaderboard::Score>& rows) {
  nlohmann::json out = nlohmann::json::array();
  int place = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const leaderboard::Score& s = rows[i];
    // Rows of scenes 1, 1 and 2 in one mode get places 1, 2 and 1. The test for the first row
    // comes first, so rows[i - 1] is never read at i = 0.
    const bool newBoard = i == 0 || rows[i - 1].mode != s.mode || rows[i - 1].scene != s.scene;
    place = newBoard ? 1 : place + 1;
    out.push_back({{"mode", modeName(s.mode)}, {"scene", s.scene}, {"place", place}, {"player", s.player},
                   {"points", s.points}, {"km", s.km}, {"nearMisses", s.nearMisses}, {"car", s.car},
                   {"seed", s.seed}, {"recordedAt", s.recordedAt}});
  }
  // A name is the player's own text: bytes that are not UTF-8 print as replacement characters.
  std::cout << nlohmann::json{{"scores", out}}.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

// Prints a heading at each change of board and the places below it. Points lose their fraction
// here, so 1234.9 shows as 1234, while the JSON keeps the value as it came.
void printText(const std::vector<leaderboard::Score>& rows) {
  if (rows.empty()) std::cout << say("no scores yet\n", "还没有成绩\n");
  int place = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const leaderboard::Score& s = rows[i];
    if (i == 0 || rows[i - 1].mode != s.mode || rows[i - 1].scene != s.scene) {
      std::cout << modeName(s.mode) << say(", scene ", ", 场景 ") << s.scene << "\n";
      // Zero and not one, because the place is raised before it is printed.
      place = 0;
    }
    // Whole points, as the results screen shows them.
    std::cout << std::setw(4) << ++place << "  " << escapedText(s.player, false) << "  "
              << static_cast<long long>(s.points) << sayText(" points, ", " 分, ") << std::fixed << std::setprecision(2) << s.km
              << " km, " << s.nearMisses << sayText(" near misses, car ", " 次擦肩, 车 ") << s.car << "\n";
  }
}

// Uploads the replay and says what the service concluded; a score that did not count ends the command.
void upload(const AppOptions& app, const ScoresOptions& options, const net::ConnectionSettings& settings) {
  // A name given on the command line wins, and the profile is then not read.
  std::string player = options.name;
  if (player.empty()) {
    const LogCapture quiet;  // the missing file is said below, once
    player = readProfileName(resolveDataDir(app) / "profile").value_or("");
  }
  // Covers both a profile that could not be read and one whose name is empty, since value_or
  // turned the first into the second.
  if (player.empty()) failCommand("scores", sayText("sign in first: the profile has no user name (give one with --name)",
                                   "先登录: 资料里没有用户名 (用 --name 给一个)"));
  // The size limit applies while reading, ahead of contact with the service for the upload.
  const BoundedRead read = readBoundedFile(options.upload, leaderboard::kMaxUploadBytes);
  if (!read.text) failCommand("scores", sayText("cannot upload ", "上传不了 ") + escapedText(read.error, false));
  // The bytes go out as they are in the file, with no decoding here, so whether they form a valid
  // replay is left to the service.
  const std::vector<std::uint8_t> bytes(read.text->begin(), read.text->end());
  const leaderboard::UploadAnswer answer = leaderboard::uploadScore(settings, player, bytes);
  const std::string reason = escapedText(answer.reason, false);
  switch (answer.kind) {
    case leaderboard::UploadAnswer::Kind::Recorded:
      // With --json nothing is said about the upload, so the output stays one JSON object.
      if (!options.json) {
        std::cout << (answer.best ? say("driven again and recorded: your best on this board\n",
                                        "已重新驾驶并记录: 你在此榜的最好成绩\n")
                                  : say("driven again and recorded; your best on this board stays\n",
                                        "已重新驾驶并记录; 你在此榜的最好成绩不变\n"));
      }
      // The one outcome that goes back to run, which then prints the table.
      return;
    case leaderboard::UploadAnswer::Kind::Refused: failCommand("scores", sayText("refused: ", "被拒绝: ") + reason);
    case leaderboard::UploadAnswer::Kind::Busy: failCommand("scores", sayText("not taken: ", "未受理: ") + reason);
    case leaderboard::UploadAnswer::Kind::Unreachable: failCommand("scores", reason);
  }
}

// Checks the mode, uploads if asked, then fetches and prints the table. The query keeps its
// default mode when none was named.
void run(const AppOptions& app, const ScoresOptions& options) {
  leaderboard::TableQuery query{.scene = options.scene, .top = options.top};
  if (!options.mode.empty()) {
    const auto mode = raceModeFromName(options.mode);
    // Stands before the upload, so a mistyped mode ends the command with nothing sent.
    if (!mode) failCommand("scores", sayText("unknown mode \"", "未知的模式 \"") + escapedText(options.mode, false) + "\"", 2);
    query.mode = static_cast<int>(*mode);
  }
  const net::ConnectionSettings settings = serviceSettings(app, options.server, "scores");
  // Uploading before the fetch lets the table show the score just recorded.
  if (!options.upload.empty()) upload(app, options, settings);
  std::string error;
  const auto rows = leaderboard::fetchScores(settings, query, error);
  // Only a failed fetch ends here. An empty table is a valid answer: the text says there are no
  // scores yet and the JSON holds an empty array.
  if (!rows) failCommand("scores", escapedText(error, false));
  if (options.json) printJson(*rows);
  else printText(*rows);
}

}  // namespace

void addScoresCommand(CLI::App& app, const AppOptions& options) {
  // Kept alive by the callback's copy of the pointer, since the options are written and read after
  // this function returns.
  auto scoresOptions = std::make_shared<ScoresOptions>();
  CLI::App* command = app.add_subcommand("scores", "Print the leaderboard: scores the service has driven again");
  command->fallthrough();
  // An empty address means "not given" further down, so the check refuses an empty value instead
  // of quietly using the default.
  command->add_option("--server", scoresOptions->server, "host[:port] of the room service (default: stored, else local)")
      ->check(cli::nonEmpty());
  command->add_option("--mode", scoresOptions->mode, "one-way, two-way, time-attack or bomb (default: every mode)");
  command->add_option("--scene", scoresOptions->scene, "Race scene 1..9 (default: every scene)")->check(cli::integerIn(1, 9));
  command->add_option("--top", scoresOptions->top, "Rows per board")
      ->capture_default_str()
      ->check(cli::integerIn(1, static_cast<std::int64_t>(leaderboard::kMaxTop)));
  command->add_flag("--json", scoresOptions->json, "Print one JSON object");
  // run skips the upload when this is empty, so an empty path has to be refused here or it would
  // go unnoticed.
  command->add_option("--upload", scoresOptions->upload, "First upload this replay (written by race --record)")
      ->check(cli::nonEmpty());
  // An empty name would fall back to the profile's, hence the check.
  command->add_option("--name", scoresOptions->name, "Upload as this player (default: the profile's signed-in name)")
      ->check(cli::nonEmpty());
  command->callback([&options, scoresOptions] {
    chooseWords(options);
    run(options, *scoresOptions);
  });
}

}  // namespace nm::app
