/*
 * Walks each frame from the race singleton to the player's car and its controller, treating a null
 * at any step as no nitrous, so the gauge hides and the key is ignored until a controller exists.
 */
#include "scenes/nitrous_gauge.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/vehicle/dv_car_controller.h"
#include "race/kb_game_play_handler.h"

namespace nm::scenes {

void NitrousGauge::update() {
  const KB_GamePlayHandler* race = KB_GamePlayHandler::Instance();
  const GameObject* car = race ? race->player.get() : nullptr;
  const DV_CarController* controller = car ? car->getComponent<DV_CarController>() : nullptr;
  const bool fitted = controller && controller->useNOS;
  if (Slider* shown = gauge.get()) {
    if (shown->gameObject().activeSelf() != fitted) shown->gameObject().setActive(fitted);
    if (fitted) shown->setValue(controller->nosAmount);
  }
  Text* told = note.get();
  if (!told) return;
  // Unscaled: the note counts down in a paused race too.
  noteLeft_ -= engine().unscaledDeltaTime();
  // The controller test keeps the one-time note from being spent before there is a car to upgrade.
  if (controller && !fitted && !told_ && Input::of(engine()).getKeyDown(Key::N)) {
    told_ = true;
    noteLeft_ = kNoteSeconds;
  }
  const bool showing = noteLeft_ > 0;
  if (told->gameObject().activeSelf() != showing) told->gameObject().setActive(showing);
}

}  // namespace nm::scenes
