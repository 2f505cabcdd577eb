#pragma once
// The in-race HUD: points, speed, distance, combo, the high-speed and oncoming-lane timers, the
// time-attack clock, the bomb / chase meter with its police marker and the tachometer needle of the
// player car it shows. It writes only its own widgets.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace nm {

class KB_PlayerHandler;

class DV_UIDashboardDisplay : public Component {
public:
  // Empty until a player car has spawned (online: until this phone's car has).
  Handle<KB_PlayerHandler> handler;
  Handle<Text> score;
  Handle<Text> timeLeft;
  Handle<Text> combo;
  Handle<Text> speed;
  Handle<Text> distance;
  Handle<Text> highSpeed;
  Handle<Text> oppositeDirection;
  Handle<Image> devir;
  // Its object carries the siren's audio source.
  Handle<Image> polis;
  // Its first child holds the distance label.
  Handle<Image> polisIcon;
  Handle<Slider> bombSlider;
  // The badges are the images on their labels' objects or nearest ancestors, found when waking, with
  // their layout positions.
  Handle<Image> comboMImage;
  Vector2 comboDefPos;
  Handle<Image> highSpeedImage;
  Vector2 highSpeedDefPos;
  Handle<Image> oppositeDirectionImage;
  Vector2 oppositeDirectionDefPos;
  Handle<Image> timeAttackImage;

  // Subscribed to the player handler's spawned event while enabled.
  void OnPlayerSpawned(KB_PlayerHandler* player);
  // Writes the labels every 0.04 s of scaled time, for as long as the component is active.
  Routine LateDisplay();

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
};

}  // namespace nm
