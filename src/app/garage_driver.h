#pragma once
// The garage and the lucky wheel driven as a player drives them: through the menu's buttons, reading what
// the panels show. Shared by the garage and wheel commands and autoplay's garage visit.

#include <optional>
#include <string>
#include <vector>

#include "player.h"

namespace nm::app {

// One item of a garage category as its button shows it.
struct GarageItem {
  std::string category;  // paint, wheel, upgrade, caliper, sticker, camber, suspension
  std::string item;      // what the command line names it by: a colour, an index or an upgrade name
  std::string label;     // the button's label: a price, the owned text or an upgrade's price or complete text
  std::string level;     // upgrades: the level or the on/off word the garage shows; empty otherwise
};

// One performance bar: the value it shows and the value it moves to.
struct GarageBar {
  std::string name;   // speed, handling, brake, max speed, max handling, max brake
  float value = 0;
  float target = 0;
};

struct GarageScreen {
  Showroom car;
  std::vector<GarageBar> bars;
  std::vector<GarageItem> items;
};

// What a press of a garage item or a wheel button did.
struct PressOutcome {
  bool done = false;       // the press did what was asked
  std::string message;     // one line: what the garage showed, or why it was refused
  std::string panel;       // the panel shown afterwards: "success", "not enough coins", "no token", ""
  std::string label;       // the item's label afterwards
  Showroom after;          // balances afterwards
};

// A panel name of PressOutcome as the panel words it, in the chosen language; an unknown name as it is.
std::string panelText(const std::string& panel);

struct SpinOutcome {
  PressOutcome press;
  int result = -1;         // the drawn result 0..6; -1 when no spin ran
  std::string prize;       // coins, paint, sticker, tokens, wheel
  std::string text;        // the prize text as the panel shows it
};

class GarageDriver {
public:
  explicit GarageDriver(Player& player, Engine& engine) : player_(player), engine_(engine) {}

  // Opens the garage for the car on show; false with a message when that car is not owned.
  bool openGarage(std::string& error);
  // Every category's items and the bars, as the garage shows them once the bars have settled.
  GarageScreen screen();
  // Presses one item: buy wants an item not owned, fit one owned. A paint purchase answers the confirmation
  // dialog with confirm (true: yes). Nothing changes when it is refused.
  PressOutcome press(const std::string& action, const std::string& category, const std::string& item, bool confirm);

  // Opens the lucky wheel from the main or showroom panel.
  bool openWheel();
  // Whether the player holds a token to spin with.
  bool spinnable() const;
  // Spins and waits the spin's 20 s of game time for the prize.
  SpinOutcome spin();
  PressOutcome buyToken();

private:
  void closePanels();
  bool showing(const char* panel) const;
  std::string labelOf(const std::string& button) const;
  std::vector<GarageItem> itemsOf(const std::string& category);

  Player& player_;
  Engine& engine_;
};

}  // namespace nm::app
