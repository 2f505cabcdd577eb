// nearmiss showroom: loads the menu scene headless and prints what the showroom shows.

#include <iostream>
#include <nlohmann/json.hpp>

#include "cli_values.h"
#include "cli_words.h"
#include "commands.h"
#include "game_session.h"
#include "player.h"

namespace nm::app {

namespace {

struct ShowroomOptions {
  int car = -1;  // -1: the car the showroom opens with
  bool json = false;
};

// A menu that does not start exits with 1, a car that cannot be browsed to with 2.
void run(const AppOptions& app, const ShowroomOptions& options) {
  GameSession session(app);
  Player player(session.engine(), false);
  if (!player.openMenu()) {
    std::cerr << "nearmiss showroom: " << say("the menu scene did not start", "菜单场景没有启动") << "\n";
    throw CLI::RuntimeError(1);
  }
  std::string error;
  // Index 0 is a real car, so the test is >= 0 and the default of -1 leaves the showroom on its
  // opening car.
  if (options.car >= 0 && !player.browseTo(options.car, error)) {
    std::cerr << "nearmiss showroom: " << error << "\n";
    throw CLI::RuntimeError(2);
  }
  // Read after browsing, so it describes the car asked for; both output forms print this one
  // snapshot.
  const Showroom view = player.showroom();
  if (options.json) {
    // The keys are the same in either language, so scripts can rely on them.
    std::cout << nlohmann::json{{"car", view.carIndex}, {"name", view.carName}, {"price", view.price},
                                {"owned", view.owned}, {"coins", view.coins}, {"tokens", view.tokens}}
                     .dump(2)
              << "\n";
    return;
  }
  std::cout << say("Car ", "车辆 ") << view.carIndex << ": " << view.carName << (view.owned ? say(" (owned)", "（已拥有）") : "")
            << "\n"
            << say("Price: ", "价格: ") << view.price << "\n"
            << say("Coins: ", "金币: ") << view.coins << say("  Tokens: ", "  代币: ") << view.tokens << "\n";
}

}  // namespace

void addShowroomCommand(CLI::App& app, const AppOptions& options) {
  // Shared with the callback, because CLI11 writes into these fields after this function has
  // returned.
  auto showroomOptions = std::make_shared<ShowroomOptions>();
  CLI::App* showroom = app.add_subcommand("showroom", "Open the menu and print what the showroom shows");
  showroom->fallthrough();
  // The check refuses negative numbers, which keeps -1 free to mean that no car was given.
  showroom->add_option("--car", showroomOptions->car, "Browse to this showroom index first")
      ->check(cli::intFrom(0));
  showroom->add_flag("--json", showroomOptions->json, "Print one JSON object");
  showroom->callback([&options, showroomOptions] {
    chooseWords(options);
    run(options, *showroomOptions);
  });
}

}  // namespace nm::app
