// nearmiss wheel: the lucky wheel headless. spin takes a token and waits out the spin's 20 s of game time
// as fast as the machine runs; buy-token buys one token for 2500 coins.

#include <iostream>
#include <nlohmann/json.hpp>

#include "command_failure.h"
#include "cli_values.h"
#include "cli_words.h"
#include "commands.h"
#include "game_session.h"
#include "garage_driver.h"
#include "player.h"

namespace nm::app {

namespace {

struct WheelOptions {
  std::string action;
  // A value below zero means that no car was asked for, so run skips the browsing and keeps the
  // car on show.
  int car = -1;
  bool json = false;
};

// The old balances come from a snapshot taken ahead of the press, the new ones from the press
// itself: buying a token with 3000 coins and 1 token in hand reads coins 3000 -> 500, tokens 1 ->
// 2. spin may be null.
void print(const WheelOptions& options, const Showroom& before, const PressOutcome& press, const SpinOutcome* spin) {
  if (options.json) {
    nlohmann::json out = {{"action", options.action},
                          {"done", press.done},
                          {"message", press.message},
                          {"panel", press.panel},
                          {"car", {{"index", press.after.carIndex}, {"name", press.after.carName}}},
                          {"before", {{"coins", before.coins}, {"tokens", before.tokens}}},
                          {"after", {{"coins", press.after.coins}, {"tokens", press.after.tokens}}}};
    // A spin counts as having a result only from 0 up; otherwise these three keys are left out, so
    // a reader of the JSON must not count on them.
    if (spin && spin->result >= 0) {
      out["result"] = spin->result;
      out["prize"] = spin->prize;
      out["text"] = spin->text;
    }
    std::cout << out.dump(2) << "\n";
    return;
  }
  if (spin && spin->result >= 0) {
    std::cout << say("Result ", "结果 ") << spin->result << " (" << sayLabel(spin->prize) << "): " << spin->text << "\n";
  } else {
    std::cout << press.message << "\n";
  }
  std::cout << say("Balances: coins ", "余额: 金币 ") << before.coins << " -> " << press.after.coins
            << say(", tokens ", ", 代币 ") << before.tokens
            << " -> " << press.after.tokens << "\n";
}

// Each check relies on failCommand leaving the function, because the step after it needs what the
// check established: the menu, then the car, then its ownership, then the open wheel.
void run(const AppOptions& app, const WheelOptions& options) {
  GameSession session(app);
  Player player(session.engine(), false);
  GarageDriver garage(player, session.engine());
  if (!player.openMenu()) failCommand("wheel", sayText("the menu scene did not start", "菜单场景没有启动"));
  std::string error;
  // The paint, sticker and wheel prizes dress the car on show.
  if (options.car >= 0 && !player.browseTo(options.car, error)) failCommand("wheel", error);
  // The prizes dress a car the player owns, as the garage and the race only take such a car.
  if (const Showroom shown = player.showroom(); !shown.owned) {
    failCommand("wheel", sayText("car ", "车 ") + std::to_string(shown.carIndex) + " (" + shown.carName + ")" +
         sayText(" is not owned; buy it in the showroom first", " 还没拥有; 先在展厅买下它"));
  }
  if (!garage.openWheel()) failCommand("wheel", sayText("the lucky wheel cannot be opened", "幸运转盘打不开"));
  // Taken after the browsing and the opening of the wheel, so the difference to press.after covers
  // the action alone.
  const Showroom before = player.showroom();
  SpinOutcome spin;
  PressOutcome press;
  if (options.action == "spin") {
    spin = garage.spin();
    press = spin.press;
  } else {
    press = garage.buyToken();
  }
  if (!press.done) {
    // The JSON goes out for a refused press too, so its reader still gets the message and both
    // balances.
    if (options.json) print(options, before, press, &spin);
    failCommand("wheel", press.message);
  }
  print(options, before, press, options.action == "spin" ? &spin : nullptr);
}

}  // namespace

void addWheelCommand(CLI::App& app, const AppOptions& options) {
  // The callback runs during parsing, after this function has returned, so it shares ownership of
  // these options; the AppOptions are held by reference and must outlive the parse.
  auto wheelOptions = std::make_shared<WheelOptions>();
  CLI::App* wheel = app.add_subcommand("wheel", "Spin the lucky wheel or buy a token");
  wheel->fallthrough();
  wheel->add_option("action", wheelOptions->action, "spin or buy-token")->required()->check(CLI::IsMember({"spin", "buy-token"}));
  wheel->add_option("--car", wheelOptions->car, "Browse to this showroom index first: the prizes dress the car on show")
      ->check(cli::intFrom(0));
  wheel->add_flag("--json", wheelOptions->json, "Print one JSON object");
  wheel->callback([&options, wheelOptions] {
    chooseWords(options);
    run(options, *wheelOptions);
  });
}

}  // namespace nm::app
