#include "human_seat.h"

#include "platform/core/engine.h"
#include "platform/vehicle/human_driver.h"
#include "race/kb_game_play_handler.h"

namespace nm::app {

void HumanSeat::frameStarted(Engine& engine) {
  if (engine.sceneBuildIndex() == 0) return;
  KB_GamePlayHandler* race = KB_GamePlayHandler::Instance();
  GameObject* car = race ? race->player.get() : nullptr;
  if (!car || car->getComponent<VehicleInputSource>()) return;
  car->addComponent<HumanDriver>().screenSize = {width_, height_};
}

}  // namespace nm::app
