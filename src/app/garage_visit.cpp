/*
 * Spends tokens on the lucky wheel, then tries one speed upgrade and one paint, recording each
 * attempt as a VisitStep. One GarageDriver makes the presses and reports outcomes, while Player
 * closes the panels between stages. A wheel that cannot be opened is noted and the visit goes on,
 * but a garage that cannot be opened ends it.
 */
#include "garage_visit.h"

#include "cli_words.h"
#include "garage_driver.h"
#include "scenes/button_names.h"

namespace nm::app {

namespace {

// Enough for the tokens of a first session; the wheel may pay more.
constexpr int kMaxSpins = 8;

bool isPrice(const std::string& label) { return !label.empty() && std::isdigit(static_cast<unsigned char>(label.front())); }

VisitStep told(const std::string& step, const PressOutcome& outcome) {
  return {step,
          outcome.message + sayText("; coins ", "; 金币 ") + std::to_string(outcome.after.coins) +
              sayText(", tokens ", ", 代币 ") + std::to_string(outcome.after.tokens),
          {{"done", outcome.done}, {"coins", outcome.after.coins}, {"tokens", outcome.after.tokens}}};
}

}  // namespace

std::vector<VisitStep> visitGarage(Player& player, Engine& engine) {
  std::vector<VisitStep> steps;
  GarageDriver garage(player, engine);
  // The wheel first: its coins may pay for the garage.
  if (garage.openWheel()) {
    // The token count is asked again before each spin because a prize can add tokens; the cap
    // keeps a lucky run finite.
    for (int spin = 0; spin < kMaxSpins && garage.spinnable(); ++spin) {
      const SpinOutcome outcome = garage.spin();
      steps.push_back({"lucky wheel", sayText("spin ", "转盘 ") + std::to_string(spin + 1) + ": " + outcome.press.message +
                                          sayText("; coins ", "; 金币 ") + std::to_string(outcome.press.after.coins) +
                                          sayText(", tokens ", ", 代币 ") +
                                          std::to_string(outcome.press.after.tokens),
                       {{"result", outcome.result}, {"prize", outcome.prize}, {"text", outcome.text},
                        {"coins", outcome.press.after.coins}, {"tokens", outcome.press.after.tokens}}});
      if (!outcome.press.done) break;
    }
    // The last prize panel is closed before the wheel's back button is pressed.
    player.pressIfShown(buttons::kClosePrize);
    player.pressIfShown(buttons::kLuckyWheelBack);
  } else {
    steps.push_back({"lucky wheel", sayText("the lucky wheel cannot be opened", "幸运转盘打不开")});
  }

  std::string error;
  if (!garage.openGarage(error)) {
    steps.push_back({"garage", sayText("skipped: ", "跳过: ") + error});
    return steps;
  }
  // A refusal is recorded like a success. The upgrade comes before screen(), so the paint is
  // chosen from the coins that remain.
  steps.push_back(told("garage upgrade", garage.press("buy", "upgrade", "speed", true)));
  // The cheapest paint not yet owned that the balance pays for, bought through the dialog and fitted.
  const GarageScreen screen = garage.screen();
  const GarageItem* paint = nullptr;
  for (const GarageItem& item : screen.items) {
    // isPrice must come before std::stoi, which would throw on "UNLOCKED". stoi stops at the first
    // non-digit, so "1500金币" reads as 1500.
    if (item.category != "paint" || !isPrice(item.label) || std::stoi(item.label) > screen.car.coins) continue;
    // The strict comparison keeps the first of two equally cheap colours.
    if (!paint || std::stoi(item.label) < std::stoi(paint->label)) paint = &item;
  }
  if (paint) {
    const std::string colour = paint->item;
    steps.push_back(told("garage paint", garage.press("buy", "paint", colour, true)));
    steps.push_back(told("garage paint", garage.press("fit", "paint", colour, true)));
  } else {
    steps.push_back({"garage paint", sayText("no paint colour is affordable", "没有买得起的油漆颜色")});
  }
  player.pressIfShown(buttons::kCloseGarageOk);
  player.pressIfShown(buttons::kCloseGarageNotEnoughMoney);
  player.pressIfShown(buttons::kGarageBack);
  return steps;
}

}  // namespace nm::app
