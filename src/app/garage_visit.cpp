#include "garage_visit.h"

#include "garage_driver.h"
#include "scenes/button_names.h"

namespace nm::app {

namespace {

// Enough for the tokens of a first session; the wheel may pay more.
constexpr int kMaxSpins = 8;

bool isPrice(const std::string& label) { return !label.empty() && std::isdigit(static_cast<unsigned char>(label.front())); }

VisitStep told(const std::string& step, const PressOutcome& outcome) {
  return {step, outcome.message + "; coins " + std::to_string(outcome.after.coins) + ", tokens " + std::to_string(outcome.after.tokens),
          {{"done", outcome.done}, {"coins", outcome.after.coins}, {"tokens", outcome.after.tokens}}};
}

}  // namespace

std::vector<VisitStep> visitGarage(Player& player, Engine& engine) {
  std::vector<VisitStep> steps;
  GarageDriver garage(player, engine);
  // The wheel first: its coins may pay for the garage.
  if (garage.openWheel()) {
    for (int spin = 0; spin < kMaxSpins && garage.spinnable(); ++spin) {
      const SpinOutcome outcome = garage.spin();
      steps.push_back({"lucky wheel", "spin " + std::to_string(spin + 1) + ": " + outcome.press.message + "; coins " +
                                          std::to_string(outcome.press.after.coins) + ", tokens " +
                                          std::to_string(outcome.press.after.tokens),
                       {{"result", outcome.result}, {"prize", outcome.prize}, {"text", outcome.text},
                        {"coins", outcome.press.after.coins}, {"tokens", outcome.press.after.tokens}}});
      if (!outcome.press.done) break;
    }
    player.pressIfShown(buttons::kClosePrize);
    player.pressIfShown(buttons::kLuckyWheelBack);
  } else {
    steps.push_back({"lucky wheel", "the lucky wheel cannot be opened"});
  }

  std::string error;
  if (!garage.openGarage(error)) {
    steps.push_back({"garage", "skipped: " + error});
    return steps;
  }
  steps.push_back(told("garage upgrade", garage.press("buy", "upgrade", "speed", true)));
  // The cheapest paint not yet owned that the balance pays for, bought through the dialog and fitted.
  const GarageScreen screen = garage.screen();
  const GarageItem* paint = nullptr;
  for (const GarageItem& item : screen.items) {
    if (item.category != "paint" || !isPrice(item.label) || std::stoi(item.label) > screen.car.coins) continue;
    if (!paint || std::stoi(item.label) < std::stoi(paint->label)) paint = &item;
  }
  if (paint) {
    const std::string colour = paint->item;
    steps.push_back(told("garage paint", garage.press("buy", "paint", colour, true)));
    steps.push_back(told("garage paint", garage.press("fit", "paint", colour, true)));
  } else {
    steps.push_back({"garage paint", "no paint colour is affordable"});
  }
  player.pressIfShown(buttons::kCloseGarageOk);
  player.pressIfShown(buttons::kCloseGarageNotEnoughMoney);
  player.pressIfShown(buttons::kGarageBack);
  return steps;
}

}  // namespace nm::app
