// The nearmiss executable: global options, then one subcommand.

#include <CLI/CLI.hpp>

#include "app_options.h"
#include "commands.h"

int main(int argc, char** argv) {
  nm::app::AppOptions options;
  CLI::App app{"Near Miss: a highway traffic-racing game, headless."};
  app.set_version_flag("--version", std::string("nearmiss ") + NEARMISS_VERSION);
  app.add_option("--seed", options.seed, "Seed of the engine's random generator");
  app.add_option("--data-dir", options.dataDir, "Folder of the stored settings (default: $NEARMISS_DATA_DIR, else XDG)");
  app.require_subcommand(0, 1);
  nm::app::addPrefsCommand(app, options);
  nm::app::addServerCommand(app, options);
  nm::app::addRaceCommand(app, options);
  nm::app::addAutoplayCommand(app, options);
  nm::app::addShowroomCommand(app, options);
  nm::app::addOnlineCommand(app, options);
  nm::app::addSimCommand(app, options);

  CLI11_PARSE(app, argc, argv);
  if (app.get_subcommands().empty()) {
    std::cout << app.help();
  }
  return 0;
}
