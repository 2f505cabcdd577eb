/*
 * Creates one object with an OnlineRace component and hands it the race controller; without an
 * online system or a room the scene stays unchanged.
 */
#include "online/online_race.h"
#include "online/online_system.h"
#include "platform/core/engine.h"
#include "race/kb_game_play_handler.h"
#include "scenes/online_names.h"

namespace nm::scenes {

void buildOnlineRace(Engine& engine, KB_GamePlayHandler& controller) {
  const OnlineSystem* online = OnlineSystem::of(engine);
  if (!online || !online->inRoom()) return;
  engine.createObject(kOnlineRaceName).addComponent<OnlineRace>().raceController = controller;
}

}  // namespace nm::scenes
