#pragma once
// What a player sees in the loaded scene, read from its widgets, for the command line to print. Each read
// gives an empty value when the loaded scene is not the one it reads.

#include <optional>
#include <string>
#include <vector>

namespace nm {

class Engine;

struct ShowroomView {
  int carIndex = 0;
  std::string carObject;  // the car on show, NAME
  std::string carName;    // its shown name
  std::string carPrice;
  bool owned = false;     // the select button is shown
  std::string currency;
  std::string token;
};

struct ResultLine {
  std::string name;   // the row, e.g. "TotalScore"
  std::string value;  // as shown
};

struct ResultsView {
  std::string caption;
  // Every total and coin label, top to bottom.
  std::vector<ResultLine> lines;
  std::string token;
  std::string expCaption;
  std::string expLevel;
};

// The menu scene's showroom; none outside the menu scene.
std::optional<ShowroomView> readShowroom(const Engine& engine);
// Whether the loaded race shows its results panel.
bool resultsShown(const Engine& engine);
// The results screen; none outside a race scene or while the results are hidden.
std::optional<ResultsView> readResults(const Engine& engine);

}  // namespace nm
