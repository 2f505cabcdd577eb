#pragma once
// The online part of a race scene, present while this phone is in a room. Each phone creates its own car
// through the networking client, so that car's view belongs to it: once the race controller has spawned
// the local car, this asks the service for a created object named after it, and gives the car its network
// identity and synchronizer when the answer returns. Every car the other phone created becomes a copy of
// the catalogue model it chose ("SelectedCar"), identified as the other player's before it wakes, so that
// its applier dresses it from the owner's properties and the HUD and race camera pass it by.
// Once the local race is over it says so to the room (kRaceOver), so that both phones can leave as soon as
// both races are over.

#include <string_view>

#include "foundation/network_keys.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/net/net_callbacks.h"

namespace nm {

class GameObject;
class KB_GamePlayHandler;

class OnlineRace : public Component, private net::NetCallbacks {
public:
  // The joiner starts one lane to the right of the creator, so the two cars never start inside each other.
  static constexpr float kJoinerLaneOffset = 3.5f;
  // Player property: true once that player's race is over; removed when its next race starts.
  static constexpr std::string_view kRaceOver = netkeys::kRaceOver;

  static bool saysRaceOver(const net::NetPlayer& player);
  // Puts the joiner's car in its lane. Done before the race's first physics step, where a replay of the
  // race does it too.
  static void moveToJoinerLane(GameObject& car);

  // Scene data.
  Handle<KB_GamePlayHandler> raceController;

  void onEnable() override;
  void onDisable() override;
  void start() override;
  void update() override;

private:
  void onObjectCreated(const net::CreatedObject& object) override;
  // The other player's look must stay sound for as long as its car is dressed from it.
  void onPlayerPropertiesChanged(const net::NetPlayer& player, const net::PropertyTable& changes) override;

  void createLocalCar();
  void tellIfOver();
  void bindLocalCar(const net::CreatedObject& object);
  void spawnOpponentCar(const net::CreatedObject& object);

  bool listening_ = false;
  bool requested_ = false;  // the local car's creation was asked for
  bool toldOver_ = false;   // the room has heard that this race is over
};

}  // namespace nm
