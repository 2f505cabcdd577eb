#pragma once
// Autoplay's visit to the lucky wheel and the garage: a spin for every token, then an upgrade and a paint
// bought with confirmation and fitted, each told as one transcript step.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "player.h"

namespace nm::app {

struct VisitStep {
  std::string step;
  std::string text;
  nlohmann::json detail = nlohmann::json::object();
};

// From any menu panel; ends on the main panel.
std::vector<VisitStep> visitGarage(Player& player, Engine& engine);

}  // namespace nm::app
