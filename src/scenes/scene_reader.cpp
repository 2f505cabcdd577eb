/*
 * Copies the text and state of live widgets into plain view structs, so a caller holds strings and
 * not handles to scene objects. The scene name decides which reader may answer: the showroom
 * reader works in the menu scene alone, and the results readers refuse that scene. readResults
 * asks resultsShown first, so the two agree on when there is a results screen.
 */
#include "scenes/scene_reader.h"

#include "menu/kb_main_menu_handler.h"
#include "platform/core/engine.h"
#include "platform/ui/text.h"
#include "race/kb_game_over_panel.h"
#include "race/kb_game_play_handler.h"
#include "race/tq_exp_system.h"
#include "scenes/scenes.h"

namespace nm {
namespace {

// An unset label reads as an empty string, so the readers can copy a field without checking its
// handle first.
std::string textOf(const Handle<Text>& label) { return label ? label->text() : std::string(); }

const KB_GameOverPanel* resultsPanel(const Engine& engine) {
  if (engine.sceneName() == kMenuSceneName) return nullptr;
  return engine.findObjectOfType<KB_GameOverPanel>(true);
}

}  // namespace

std::optional<ShowroomView> readShowroom(const Engine& engine) {
  if (engine.sceneName() != kMenuSceneName) return std::nullopt;
  const auto* menu = engine.findObjectOfType<KB_MainMenuHandler>();
  if (!menu) return std::nullopt;
  ShowroomView view;
  view.carIndex = menu->carIndex;
  // The index is checked against the list before use, and the slot itself may hold no object. In
  // both cases carObject stays empty while carIndex is still reported: with 13 cars, 12 is looked
  // up and 13 is not.
  if (menu->carIndex >= 0 && menu->carIndex < static_cast<int>(menu->createdCars.size())) {
    if (const GameObject* car = menu->createdCars[static_cast<std::size_t>(menu->carIndex)].get()) {
      view.carObject = car->name();
    }
  }
  view.carName = textOf(menu->carName);
  view.carPrice = textOf(menu->carPrice);
  view.owned = menu->selectCarButton && menu->selectCarButton->activeSelf();
  view.currency = textOf(menu->currency);
  view.token = textOf(menu->token);
  return view;
}

bool resultsShown(const Engine& engine) {
  const KB_GameOverPanel* panel = resultsPanel(engine);
  return panel && panel->content && panel->content->activeInHierarchy();
}

std::optional<ResultsView> readResults(const Engine& engine) {
  if (!resultsShown(engine)) return std::nullopt;
  // This dereference relies on resultsShown having just found a panel through the same lookup, so
  // the check above must stay ahead of it.
  const KB_GameOverPanel& panel = *resultsPanel(engine);
  ResultsView view;
  if (const auto* controller = engine.findObjectOfType<KB_GamePlayHandler>(true)) view.caption = textOf(controller->gameovertext);
  // Pairs a row name with a pointer to its label; the order here becomes the order of view.lines.
  const std::pair<const char*, const Handle<Text>*> lines[] = {
      {"TotalScore", &panel.totalScore},
      {"TotalDistance", &panel.totalDistance},
      {"TotalDistanceMoney", &panel.totalDistanceMoney},
      {"TotalNearMiss", &panel.totalNearMiss},
      {"TotalNearMissMoney", &panel.totalNearMissMoney},
      {"TotalOverspeed", &panel.totalOverspeed},
      {"TotalOverspeedMoney", &panel.totalOverspeedMoney},
      {"TotalOppositeDirection", &panel.totalOppositeDirection},
      {"TotalOppositeDirectionMoney", &panel.totalOppositeDirectionMoney},
      {"TotalMoney", &panel.totalMoney},
  };
  for (const auto& [lineName, label] : lines) view.lines.push_back({lineName, textOf(*label)});
  view.token = textOf(panel.totalToken);
  // The experience labels come from a component on the panel's own object; without it both strings
  // stay empty.
  if (const auto* exp = panel.getComponent<TQ_ExpSystem>()) {
    view.expCaption = textOf(exp->expText);
    view.expLevel = textOf(exp->expLvlText);
  }
  return view;
}

}  // namespace nm
