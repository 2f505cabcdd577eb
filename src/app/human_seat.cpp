/*
 * Gives the race's player car a HumanDriver when no other input source drives it, checking again
 * every frame.
 */
#include "human_seat.h"

#include "platform/core/engine.h"
#include "platform/vehicle/human_driver.h"
#include "race/kb_game_play_handler.h"
#include "replay/input_recorder.h"

namespace nm::app {

void HumanSeat::frameStarted(Engine& engine) {
  if (engine.sceneBuildIndex() == 0) return;
  KB_GamePlayHandler* race = KB_GamePlayHandler::Instance();
  GameObject* car = race ? race->player.get() : nullptr;
  if (!car) return;
  if (HumanDriver* driver = car->getComponent<HumanDriver>()) {
    // Already seated: only the screen size is refreshed.
    driver->screenSize = screenSize_();
    return;
  }
  // A recorder only passes on what the driver it stands before decides.
  for (const VehicleInputSource* source : car->getComponents<VehicleInputSource>()) {
    // Any source other than a recorder already drives the car, so no person is seated.
    if (!dynamic_cast<const replay::InputRecorder*>(source)) return;
  }
  car->addComponent<HumanDriver>().screenSize = screenSize_();
}

}  // namespace nm::app
