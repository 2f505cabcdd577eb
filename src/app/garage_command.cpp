// nearmiss garage: the garage headless. Without an action it prints the car on show, its balances, its bars
// and every item with its label; with buy or fit it presses one item as a player would.

#include <iomanip>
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

// CLI11 writes the parsed arguments straight into these fields; an empty action means print the
// garage.
struct GarageOptions {
  int car = -1;  // -1: the car the showroom opens with
  std::string action;
  std::string category;
  std::string item;
  std::string confirm = "yes";
  bool json = false;
};

// Shared by the screen and the press output, so both describe the car with the same four keys.
nlohmann::json carJson(const Showroom& car) {
  return {{"index", car.carIndex}, {"name", car.carName}, {"coins", car.coins}, {"tokens", car.tokens}};
}

// Prints what GarageDriver::screen() collected. The JSON keeps the English category words, while
// the text form translates them through sayLabel.
void printScreen(const GarageScreen& screen, bool json) {
  if (json) {
    nlohmann::json bars = nlohmann::json::array();
    for (const GarageBar& b : screen.bars) bars.push_back({{"bar", b.name}, {"value", b.value}, {"target", b.target}});
    nlohmann::json items = nlohmann::json::array();
    for (const GarageItem& i : screen.items) {
      nlohmann::json entry = {{"category", i.category}, {"item", i.item}, {"label", i.label}};
      // Only upgrades are given a level, so for the other categories the key is absent rather than
      // empty.
      if (!i.level.empty()) entry["level"] = i.level;
      items.push_back(std::move(entry));
    }
    std::cout << nlohmann::json{{"car", carJson(screen.car)}, {"bars", bars}, {"items", items}}.dump(2) << "\n";
    return;
  }
  std::cout << say("Car ", "车 ") << screen.car.carIndex << ": " << screen.car.carName << "\n"
            << say("Coins: ", "金币: ") << screen.car.coins << say("  Tokens: ", "  代币: ") << screen.car.tokens << "\n"
            << say("Bars:\n", "属性条:\n");
  for (const GarageBar& b : screen.bars) {
    std::cout << "  " << std::left << std::setw(13) << b.name << std::fixed << std::setprecision(3) << b.value
              << say(" (target ", " (目标 ") << b.target << ")\n";
  }
  std::string category;
  for (const GarageItem& i : screen.items) {
    // A heading is printed whenever the category differs from the previous item's. This relies on
    // the items of one category standing together, as screen() appends them; interleaved items
    // would repeat headings.
    if (i.category != category) {
      category = i.category;
      std::cout << sayLabel(category) << ":\n";
    }
    std::cout << "  " << std::left << std::setw(10) << i.item << i.label << (i.level.empty() ? "" : "  " + i.level) << "\n";
  }
}

// Reports one press with the balances on both sides of it. The outcome holds only the state
// afterwards, so the caller passes in the showroom it read before pressing.
void printPress(const GarageOptions& options, const Showroom& before, const PressOutcome& outcome) {
  if (options.json) {
    std::cout << nlohmann::json{{"car", carJson(outcome.after)},
                                {"action", options.action},
                                {"category", options.category},
                                {"item", options.item},
                                {"done", outcome.done},
                                {"message", outcome.message},
                                {"panel", outcome.panel},
                                {"label", outcome.label},
                                {"before", {{"coins", before.coins}, {"tokens", before.tokens}}},
                                {"after", {{"coins", outcome.after.coins}, {"tokens", outcome.after.tokens}}}}
                     .dump(2)
              << "\n";
    return;
  }
  std::cout << say("Car ", "车 ") << outcome.after.carIndex << ": " << outcome.after.carName << "\n"
            << outcome.message << "\n";
  // The JSON carries the panel's fixed English word; here panelText turns it into the player's
  // language.
  if (!outcome.panel.empty()) std::cout << say("Panel: ", "面板: ") << panelText(outcome.panel) << "\n";
  std::cout << say("Label: ", "标签: ") << outcome.label << "\n"
            << say("Balances: coins ", "余额: 金币 ") << before.coins << " -> " << outcome.after.coins
            << say(", tokens ", ", 代币 ") << before.tokens
            << " -> " << outcome.after.tokens << "\n";
}

// Arguments are checked before the session opens the store, so a usage mistake exits with 2
// without taking the writer's lock. Failures after that point exit with 1.
void run(const AppOptions& app, const GarageOptions& options) {
  // For example `garage buy paint` gives action "buy", category "paint" and an empty item, and
  // stops here.
  if (!options.action.empty() && (options.category.empty() || options.item.empty())) {
    failCommand("garage", sayText("buy and fit need a category and an item, e.g. `nearmiss garage --car 0 buy paint Red`",
                 "buy 和 fit 需要一个类别和一个物品, 例如 `nearmiss garage --car 0 buy paint Red`"),
         2);
  }
  // Checked even when no action is given, and by hand rather than by a CLI11 check, so the message
  // comes in the chosen language.
  if (options.confirm != "yes" && options.confirm != "no") failCommand("garage", sayText("--confirm takes yes or no", "--confirm 只接受 yes 或 no"), 2);
  // Declared before the player and the driver, which work on its engine: locals are destroyed in
  // reverse order, so the engine outlasts both.
  GameSession session(app);
  Player player(session.engine(), false);
  GarageDriver garage(player, session.engine());
  if (!player.openMenu()) failCommand("garage", sayText("the menu scene did not start", "菜单场景没有启动"));
  std::string error;
  // With the default of -1 no browsing happens and the car the showroom opened with stays on show.
  if (options.car >= 0 && !player.browseTo(options.car, error)) failCommand("garage", error);
  if (!garage.openGarage(error)) failCommand("garage", error);
  if (options.action.empty()) {
    printScreen(garage.screen(), options.json);
    return;
  }
  // Has to be read before the press, which may change the balances.
  const Showroom before = player.showroom();
  const PressOutcome outcome = garage.press(options.action, options.category, options.item, options.confirm == "yes");
  if (!outcome.done) {
    // With --json a refused press still prints its object, with "done" false, on stdout; the
    // message then goes to stderr and the exit code is 1.
    if (options.json) printPress(options, before, outcome);
    failCommand("garage", outcome.message);
  }
  printPress(options, before, outcome);
}

}  // namespace

void addGarageCommand(CLI::App& app, const AppOptions& options) {
  // The callback runs during parsing, after this function has returned, so the options live in a
  // shared_ptr that the callback holds too. The AppOptions are captured by reference and must
  // outlive the parse.
  auto garageOptions = std::make_shared<GarageOptions>();
  CLI::App* garage = app.add_subcommand("garage", "Open the garage; print it, or buy or fit one item");
  // Options this subcommand does not know are passed on to the parent app, so top-level options
  // may also follow the word garage.
  garage->fallthrough();
  garage->add_option("--car", garageOptions->car, "Browse to this showroom index first (it must be owned)")
      ->check(cli::intFrom(0));
  garage->add_option("action", garageOptions->action, "buy or fit")->check(CLI::IsMember({"buy", "fit"}));
  garage->add_option("category", garageOptions->category, "paint, wheel, upgrade, caliper, sticker, camber or suspension");
  garage->add_option("item", garageOptions->item,
                     "A paint colour (Red), an upgrade (speed, handling, brake, siren, nos, turbo) or an index");
  garage->add_option("--confirm", garageOptions->confirm, "The paint dialog's answer: yes (default) or no");
  garage->add_flag("--json", garageOptions->json, "Print one JSON object");
  garage->callback([&options, garageOptions] {
    // Comes before run() because its first usage messages are already worded in the chosen
    // language.
    chooseWords(options);
    run(options, *garageOptions);
  });
}

}  // namespace nm::app
