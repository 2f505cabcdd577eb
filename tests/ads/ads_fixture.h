#pragma once
// The whole game for the ads' tests: the bridge's record, and a race reached from the menu and ended.

#include <string>
#include <vector>

#include "platform/adbridge/ad_bridge_system.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_player_handler.h"
#include "scenes/button_names.h"
#include "scenes/game_fixture.h"
#include "scenes/scene_reader.h"

namespace nm::testing {

inline AdBridge& bridgeOf(Game& game) { return AdBridgeSystem::of(game.engine); }

// The placements of the recorded events of one kind, in order.
inline std::vector<std::string> placements(const AdBridge& bridge, AdEventKind kind) {
  std::vector<std::string> names;
  for (const AdEvent& e : bridge.events()) {
    if (e.kind == kind) names.push_back(e.placement);
  }
  return names;
}

// A placement ad as the bridge records it.
inline AdEvent placementAd(AdEventKind kind, std::string placement, bool banner) {
  return {.kind = kind, .placement = std::move(placement), .argument = {}, .banner = banner, .requestId = 0};
}

inline KB_GamePlayHandler* raceOf(const Game& game) { return game.engine.findObjectOfType<KB_GamePlayHandler>(); }

inline KB_PlayerHandler* carOf(const Game& game) {
  KB_GamePlayHandler* race = raceOf(game);
  return race && race->player ? race->player->getComponent<KB_PlayerHandler>() : nullptr;
}

// From the menu's main panel into a one-way race with its car spawned.
inline bool startRace(Game& game) {
  if (!game.press(std::string(buttons::kPlay)) || !game.press(std::string(buttons::kOneWay))) return false;
  return game.runUntil([&] { return carOf(game) != nullptr; }, 10);
}

// Ends the running race at once, as a crash would, and waits for the results screen.
inline bool endRace(Game& game) {
  if (!game.runUntil([&] { return raceOf(game)->gameStarted; }, 10)) return false;
  carOf(game)->OnGameOver(0);
  return game.runUntil([&] { return resultsShown(game.engine); }, 10);
}

}  // namespace nm::testing
