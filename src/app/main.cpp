// The nearmiss executable: global options, then one subcommand.

#include <CLI/CLI.hpp>
#include <csignal>
#include <exception>
#include <iostream>

#include "app_options.h"
#include "build_info.h"
#include "cli_values.h"
#include "commands.h"
#include "game_session.h"
#include "log_file.h"
#include "platform/resources/content_hash.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write then fails with an error the store reports, instead of killing the process.
  std::signal(SIGXFSZ, SIG_IGN);

  nm::app::AppOptions options;
  CLI::App app{"Near Miss: a highway traffic-racing game, headless."};
  app.set_version_flag("--version", [] {
    return "nearmiss " + std::string(nm::app::version()) + "\nbuild " + std::string(nm::app::buildId()) +
           "\ncontent " + nm::contentHash(nm::app::contentDir()) + " (" + nm::app::contentDir().string() + ")";
  });
  app.add_option("--seed", options.seed, "Seed of the engine's random generator")
      ->check(nm::app::cli::integerOf<std::uint32_t>());
  app.add_option("--data-dir", options.dataDir, "Folder of the stored settings (default: $NEARMISS_DATA_DIR, else XDG)")
      ->check(nm::app::cli::nonEmpty());
  app.add_option("--ads", options.ads, "The native side's answer to rewarded placements: succeed, fail or hold")
      ->check(CLI::IsMember({"succeed", "fail", "hold"}));
  app.add_option("--log", options.log,
                 "Write every line of the debug log (placements, warnings, errors) to this file; - for stderr")
      ->check(nm::app::cli::nonEmpty());
  app.add_option("--lang", options.lang, "Language of the game's texts and of these words: zh (default) or en")
      ->check(CLI::IsMember({"zh", "en"}));
  app.require_subcommand(0, 1);
  nm::app::addPrefsCommand(app, options);
  nm::app::addServerCommand(app, options);
  nm::app::addRaceCommand(app, options);
  nm::app::addAutoplayCommand(app, options);
  nm::app::addShowroomCommand(app, options);
  nm::app::addOnlineCommand(app, options);
  nm::app::addRewardsCommand(app, options);
  nm::app::addGarageCommand(app, options);
  nm::app::addWheelCommand(app, options);
  nm::app::addCareerCommand(app, options);
  nm::app::addCarsCommand(app, options);
  nm::app::addPlayCommand(app, options);
  nm::app::addSimCommand(app, options);
  nm::app::addReplayCommand(app, options);
  nm::app::addScoresCommand(app, options);

  int status = 0;
  try {
    app.parse(argc, argv);
    if (app.get_subcommands().empty()) std::cout << app.help();
  } catch (const CLI::ParseError& error) {
    std::cout.flush();
    status = app.exit(error);
    // CLI11's own codes for a malformed command line become the usual usage status; a command's own
    // failure keeps the status it chose.
    if (status >= static_cast<int>(CLI::ExitCodes::IncorrectConstruction)) status = 2;
  } catch (const std::exception& error) {
    // Whatever a command let escape is still one clear line and status 1, after what it printed.
    std::cout.flush();
    std::cerr << "nearmiss: " << error.what() << std::endl;
    status = 1;
  }
  std::cout.flush();
  if (status == 0 && (nm::app::GameSession::lostWrites() || nm::app::LogFile::failed())) status = 1;
  return status;
}
